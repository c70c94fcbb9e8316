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
