#!/bin/sh
# lxtok runs the American handler over a small sample and prints the
# properties as written by hand in sample259.expected: a split-off 's, n't
# kept, a grouped decimal number, a clock time that is a number too,
# ordinals (one with the one-letter suffix), a slash join with its pool
# records, and a hyphen join without a line end.
set -e
lxtok=$1; dir=$2
out=$(mktemp); trap 'rm -f "$out"' EXIT
"$lxtok" --func 259 --cp 850 --lang 6011 "$dir/sample259.txt" > "$out"
diff -u "$dir/sample259.expected" "$out"
