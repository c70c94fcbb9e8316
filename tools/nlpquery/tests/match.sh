#!/bin/sh
# nlpquery --match on a compiled list prints each word's entry position
# (worked out by hand from the sorted forms) and "not found" for others.
set -e
dictc=$1; nlpquery=$2; dir=$(mktemp -d); trap 'rm -rf "$dir"' EXIT
printf 'walk\tverb\twalks\twalked\nsee\tverb\tsaw\tseen\nsaw\tnoun\tsaws\n' > "$dir/list.txt"
"$dictc" --block-size 64 "$dir/list.txt" "$dir/us.dic"
out=$("$nlpquery" --path "$dir" --activate us.dic --match saw see walked walker)
echo "$out"
# Sorted entries (equal forms by lemma number): saw of "see" 0, saw of
# "saw" 1, saws 2, see 3, seen 4,
# walk 5, walked 6, walks 7.
echo "$out" | grep -qx "match saw: position 0 1"
echo "$out" | grep -qx "match see: position 3"
echo "$out" | grep -qx "match walked: position 6"
echo "$out" | grep -qx "match walker: not found"
echo "$out" | grep -q "^end: rc 73$"
