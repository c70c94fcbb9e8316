#!/bin/sh
# lxtok runs the analysis (768) over a small sample with the generated
# US.DIC and prints words, base forms and sentence ends as checked by hand in
# sample768.expected: nouns 64, verbs 32, adverbs and articles 4, the full
# stop unknown (255), word numbers starting again after each sentence.
set -e
lxtok=$1; dir=$2; dict=$3
out=$(mktemp); trap 'rm -f "$out"' EXIT
"$lxtok" --func 768 --cp 850 --lang 6011 --dict "$dict" "$dir/sample768.txt" > "$out"
diff -u "$dir/sample768.expected" "$out"
