#!/bin/sh
# The base forms of words from a compiled English list, as nlpquery prints
# them after walking each reply the way the book file builder does.
set -e
dictc=$1; nlpquery=$2; dir=$(mktemp -d); trap 'rm -rf "$dir"' EXIT
printf 'run\tverb\truns\tran\trunning\nmouse\tnoun\tmice\nthe\tdet\nwalk\tverb\twalks\twalked\twalking\n' > "$dir/en.txt"
"$dictc" "$dir/en.txt" "$dir/us.dic"
out=$("$nlpquery" --dict "$dir/us.dic" RUNNING MICE THE XYZZY)
echo "$out"
echo "$out" | grep -q "^RUNNING: rc 73 RUN$"
echo "$out" | grep -q "^MICE: rc 73 MOUSE$"
echo "$out" | grep -q "^THE: rc 73 THE$"
echo "$out" | grep -q "^XYZZY: rc 87$"
echo "$out" | grep -q "^end: rc 73$"
