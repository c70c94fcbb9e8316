#!/bin/sh
# nlpquery --decomp on a dictionary compiled from a small German list: a word made
# of two of its words shows both parts, a word of the list none.
set -e
dictc=$1; nlpquery=$2; dir=$(mktemp -d); trap 'rm -rf "$dir"' EXIT
printf 'wasser\tnoun\nmelone\tnoun\n' > "$dir/list.txt"
"$dictc" --block-size 64 --language 4841 "$dir/list.txt" "$dir/de.dic"
out=$("$nlpquery" --path "$dir" --activate de.dic --decomp WASSERMELONE wasser)
echo "$out"
echo "$out" | grep -qx 'decomp "WASSERMELONE": rc 73, 1 decompositions'
echo "$out" | grep -qx '  2 parts (language 4841): WASSER MELONE'
echo "$out" | grep -qx 'decomp "wasser": rc 104, 0 decompositions'
echo "$out" | grep -q "^end: rc 73$"
