#!/bin/sh
# lxtok cuts a small GB2312 sample with lxqchs.dic as written by hand in
# sample.expected: "中国人民研究生命" takes the longest word at each point
# (中国人, 民, 研究生, 命); the other words friso knows there hang on the
# word where they start as alternatives (offset | length << 16), the
# one-character ones too, though the run is longer than the seven lengths
# one stem look-up tries; the full-width comma ends the text; "第一百二十"
# is one numeral word with its ordinal prefix, the shorter words inside it
# pruned.
set -e
lxtok=$1; bin=$2; dir=$3
out=$(mktemp); trap 'rm -f "$out"' EXIT
"$lxtok" --func 259 --cp 1381 --lang 4029 --path "$bin" --dict lxqchs.dic "$dir/sample.txt" > "$out"
diff -u "$dir/sample.expected" "$out"
