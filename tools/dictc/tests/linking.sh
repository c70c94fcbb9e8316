#!/bin/sh
# A German pair whose linking form "Arbeits" the affix rules make only for
# compounds: dictc writes it so that ARBEITSZIMMER decomposes, while
# "Arbeits" alone stays no word. A noun listed beside a small-letter twin
# for compounds ("Flugzeug", "flugzeug") stays a word and a last part.
set -e
dictc=$1; nlpquery=$2; here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$dictc" --hunspell --no-wordnet --compound-flags --language 4841 "$here/linking" "$work/LINKING.DIC" >"$work/log"
status=0
out=$("$nlpquery" --dict "$work/LINKING.DIC" --decomp ARBEITSZIMMER ZIMMERARBEITS Passagierflugzeug)
for answer in 'decomp "ARBEITSZIMMER": rc 73, 1 decompositions' '  2 parts (language 4841): ARBEITS ZIMMER' \
              'decomp "ZIMMERARBEITS": rc 104, 0 decompositions' \
              'decomp "Passagierflugzeug": rc 73, 1 decompositions' '  2 parts (language 4841): Passagier flugzeug'; do
  echo "$out" | grep -qxF "$answer" || { echo "expected: $answer"; status=1; }
done
out2=$("$nlpquery" --dict "$work/LINKING.DIC" --verify "Arbeits Arbeitszimmer Arbeit Flugzeug")
for answer in '  Arbeits: rc 87' '  Arbeitszimmer: rc 73' '  Arbeit: rc 73' '  Flugzeug: rc 73'; do
  echo "$out2" | grep -qxF "$answer" || { echo "expected: $answer"; status=1; }
done
[ $status = 0 ] || { cat "$work/log"; echo "$out"; echo "$out2"; }
exit $status
