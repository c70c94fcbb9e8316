#!/bin/sh
# User dictionaries activate through nlpquery with the access module beside
# it: one that dictc writes (kind 8) and a text stop-word list (kind 5).
set -e
dictc=$1; nlpquery=$2; dir=$(mktemp -d); trap 'rm -rf "$dir"' EXIT
printf 'walk\tverb\twalks\nhouse\tnoun\thouses\n' > "$dir/words.txt"
"$dictc" --kind 8 --language 6011 "$dir/words.txt" "$dir/mine.adb"
# nlpquery works in code page 500, so the list is in EBCDIC, its lines
# ended by the byte 10.
printf 'QVXWL1.0 K5\034DEUTSCH\nder\ndie\n' | iconv -f ISO-8859-1 -t IBM500 | tr '\045' '\012' > "$dir/mine.stw"
out=$(TMPDIR="$dir" "$nlpquery" --path "$dir" --activate mine.adb)
echo "$out"
echo "$out" | grep -q "^activate: rc 73 token 1 kind 8 level 16 language 6011 "
echo "$out" | grep -q "^deactivate: rc 73$"
out=$(TMPDIR="$dir" "$nlpquery" --path "$dir" --activate mine.stw)
echo "$out"
echo "$out" | grep -q "^activate: rc 73 token 1 kind 5 level 16 language 4841 "
echo "$out" | grep -q "^end: rc 73$"
# The work copies are gone; the caller's files are as they were (the
# folder of the user's named locks, qvx-<uid>, may stand beside them).
test "$(ls "$dir" | grep -v '^qvx-' | sort | tr '\n' ' ')" = "mine.adb mine.stw words.txt "
