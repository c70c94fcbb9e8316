#!/bin/sh
# nlpquery --verify and --multi on a dictionary compiled from a small list
# and a hand-written thesaurus: each word's code, the article checker's
# marks, and the matched runs with their attributes.
set -e
dictc=$1; nlpquery=$2; dir=$(mktemp -d); trap 'rm -rf "$dir"' EXIT
printf 'apple\tnoun\tapples\nis\tverb\nhere\tadv\nice\tnoun\ncream\tnoun\n' > "$dir/list.txt"
printf 'UTF-8\nice cream|1\n(noun)|frozen dessert\nNew York|1\n(noun)|city\nice|1\n(noun)|frozen water\n' > "$dir/th.dat"
"$dictc" --block-size 64 --multiword "$dir/th.dat" "$dir/list.txt" "$dir/us.dic"
out=$("$nlpquery" --path "$dir" --activate us.dic --verify "a apple is here" "an apple is hear")
echo "$out"
echo "$out" | grep -qx '  a: rc 73 article does not fit the next word'
echo "$out" | grep -qx '  apple: rc 73 word does not fit the article before it'
echo "$out" | grep -qx '  an: rc 87'
echo "$out" | grep -qx '  hear: rc 87'
out=$("$nlpquery" --path "$dir" --activate us.dic --multi "ice cream cone" "in new york")
echo "$out"
echo "$out" | grep -qx '  run: ice cream (attribute 1)'
echo "$out" | grep -qx '  cone: rc 87 attribute 0'
echo "$out" | grep -qx '  run: new york (attribute 0)'
echo "$out" | grep -q "^end: rc 73$"
