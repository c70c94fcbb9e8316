#!/bin/sh
# nlpquery --aid on a compiled list: the candidates of a misspelt word, best
# first (recipe scores more than 4 points below receive and is left out),
# and in single-dictionary mode each with its letter-set distance.
set -e
dictc=$1; nlpquery=$2; dir=$(mktemp -d); trap 'rm -rf "$dir"' EXIT
printf 'receive\tverb\nrecipe\tnoun\nzebra\tnoun\n' > "$dir/list.txt"
"$dictc" "$dir/list.txt" "$dir/us.dic"
out=$("$nlpquery" --path "$dir" --activate us.dic --aid recieve xyzzy)
echo "$out"
echo "$out" | grep -qx "aid recieve: rc 73"
echo "$out" | grep -qx "  token 1: receive"
echo "$out" | grep -qx "aid xyzzy: rc 62"
out=$("$nlpquery" --path "$dir" --activate us.dic --aid --single --distance 2 recieve)
echo "$out"
# receive has the letters of recieve (0); recipe's set c e i p r against
# c e i r v takes p out and v in (2).
echo "$out" | grep -qx "  token 1: receive(0) recipe(2)"
