#!/bin/sh
# lxtok cuts a small GB2312 sample with lxqchs.dic as written by hand in
# sample.expected: "中国人民" takes the longest word at its start (中国人),
# then 民; the six other words friso knows there (中, 中国, 国, 国人, 人,
# 人民) hang on 中国人 as alternatives (offset | length << 16); the
# full-width comma ends the text; "第一百二十" is one numeral word with its
# ordinal prefix, the shorter words inside it pruned.
set -e
lxtok=$1; bin=$2; dir=$3
out=$(mktemp); trap 'rm -f "$out"' EXIT
"$lxtok" --func 259 --cp 1381 --lang 4029 --path "$bin" --dict lxqchs.dic "$dir/sample.txt" > "$out"
diff -u "$dir/sample.expected" "$out"
