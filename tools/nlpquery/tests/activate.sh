#!/bin/sh
# A ten-lemma list compiled by dictc activates through nlpquery, which
# reports the dictionary's kind, level and language.
set -e
dictc=$1; nlpquery=$2; dir=$(mktemp -d); trap 'rm -rf "$dir"' EXIT
printf 'walk\tverb\twalks\twalked\nhouse\tnoun\thouses\nbig\tadj\tbigger\nrun\tverb\tran\ncat\tnoun\tcats\nfast\tadj\tfaster\nbook\tnoun\tbooks\nsee\tverb\tsaw\ngood\tadj\tbest\nchild\tnoun\tchildren\n' > "$dir/ten.txt"
"$dictc" --block-size 64 --index-spacing 2 --language 4841 "$dir/ten.txt" "$dir/deutsch.dic"
out=$("$nlpquery" --path "$dir" --activate deutsch.dic)
echo "$out"
echo "$out" | grep -q "^activate: rc 73 token 1 kind 0 level 23 language 4841 "
echo "$out" | grep -q "^deactivate: rc 73$"
echo "$out" | grep -q "^end: rc 73$"
