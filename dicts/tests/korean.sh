#!/bin/sh
# Base forms of Korean words from lxqkor.dic through the Korean analyser, on
# both Korean code pages, as nlpquery prints them: each form with its tag
# and category in parentheses.
set -e
nlpquery=$1; bin=$2
expect() {  # page, word, its base forms as nlpquery prints them
  out=$("$nlpquery" --dict "$bin/lxqkor.dic" --cp "$1" --lang 11438 "$2")
  echo "$out" | grep -qx "$2: rc 73 $3" || { echo "$1 $2: expected \"$3\", got:"; echo "$out"; exit 1; }
}
for page in 944 933; do
  expect $page 학교에서 "학교 (NN 1)"
  expect $page 책들은 "책 (NN 1)"
  expect $page 하얀 "하얗 (AJ_RHJ 101)"
  expect $page 자랑스러운 "자랑스럽 (AJ_RBJ 101)"
done
# Forms among the answers: contracted past forms (the past agrees with the
# stem's vowel), the copula's past after a noun, verb nouns with a
# contracted 하, each form once however many endings lead to it.
expect_form() {  # page, word, one base form among the answers
  out=$("$nlpquery" --dict "$bin/lxqkor.dic" --cp "$1" --lang 11438 "$2")
  echo "$out" | grep -qE "^$2: rc 73 (.* )?$3 \(" || { echo "$1 $2: expected the form \"$3\", got:"; echo "$out"; exit 1; }
  line=$(echo "$out" | grep "^$2: rc 73")
  [ "$(echo "$line" | grep -o "$3 ([^)]*)" | sort | uniq -d)" = "" ] || { echo "$1 $2: a row twice: $line"; exit 1; }
}
for page in 944 933; do
  expect_form $page 갔다 가
  expect_form $page 왔다 오
  expect_form $page 봤다 보
  expect_form $page 샀다 사
  expect_form $page 잤다 자
  expect_form $page 갔습니다 가
  expect_form $page 봤어요 보
  expect_form $page 먹었다 먹
  expect_form $page 학생이었다 학생
  expect_form $page 학교였다 학교
  expect_form $page 생각컨대 생각하
  expect_form $page 발전키로 발전하
done
# Latin letters come back as the single bytes they were, on 933 too.
for page in 944 933; do
  expect $page abc "abc ( 102)"
done
