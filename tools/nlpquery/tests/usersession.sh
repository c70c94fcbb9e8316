#!/bin/sh
# A user dictionary made, filled, read out a part at a time and saved as a
# text word list through nlpquery --userdict; activated again from that
# list, it looks up and reads out the same entries.
set -e
nlpquery=$1; dir=$(mktemp -d); trap 'rm -rf "$dir"' EXIT
out=$(TMPDIR="$dir" "$nlpquery" --userdict <<EOS
create $dir/mine 6011
add 1 walk hyph=wa=lk morph=walked syn=go user=U1
add 1 apple
add 1 pear syn=fruit
add 1 zebra eos
lookup 1 walk
lookup 1 zebra
read 1 16
save 1 $dir/mine.add 1 2
deactivate 1
activate $dir/mine.add
lookup 1 walk
lookup 1 zebra
read 1 16
deactivate 1
EOS
)
echo "$out"
test "$(echo "$out" | grep -c '^create: rc 73 token 1 kind 8 language 6011$')" = 1
test "$(echo "$out" | grep -c '^activate: rc 73 token 1 kind 4 language 6011$')" = 1
test "$(echo "$out" | grep -c '^add .*: rc 73 word 73$')" = 4
test "$(echo "$out" | grep -c '^save: rc 73$')" = 1
test "$(echo "$out" | grep -c '^lookup walk: rc 73 in 1 hyph wa=lk morph walked syn go user U1$')" = 2
test "$(echo "$out" | grep -c '^lookup zebra: rc 73 in 1 eos$')" = 2
# Two entries fit the 16-byte area: the read takes two parts each time.
test "$(echo "$out" | grep -c '^read: rc 73 parts 2 entries apple pear walk zebra$')" = 2
test "$(echo "$out" | grep -c '^end: rc 73$')" = 1
# Only the dictionary and its text list remain (beside the user's named
# locks, qvx-<uid>): no work copy and no temporary file.
test "$(ls "$dir" | grep -v '^qvx-' | sort | tr '\n' ' ')" = "mine.adb mine.add "
