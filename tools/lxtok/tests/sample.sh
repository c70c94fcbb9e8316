#!/bin/sh
# lxtok cuts a small sample into its units as written by hand in
# sample.expected: an initial that ends nothing, sentence ends by full stop,
# exclamation and question mark, quotes inside a unit, and a closing
# ellipsis that leaves the last unit cut at the end of the text.
set -e
lxtok=$1; dir=$2
out=$(mktemp); trap 'rm -f "$out"' EXIT
"$lxtok" --func 258 --cp 850 --lang 6011 "$dir/sample.txt" > "$out"
diff -u "$dir/sample.expected" "$out"
