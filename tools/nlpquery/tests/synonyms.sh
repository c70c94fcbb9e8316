#!/bin/sh
# nlpquery --syn on a list compiled with a small thesaurus prints the part
# of speech, the head form and the synonyms of each group; --syn-pos keeps
# one part of speech.
set -e
dictc=$1; nlpquery=$2; dir=$(mktemp -d); trap 'rm -rf "$dir"' EXIT
printf 'run\tverb\truns\tran\trunning\ncat\tnoun\tcats\n' > "$dir/list.txt"
printf 'UTF-8\nrun|2\n(verb)|sprint|go at a run\n(noun)|dash|run\n' > "$dir/th.dat"
"$dictc" --thesaurus "$dir/th.dat" "$dir/list.txt" "$dir/us.dic" | grep -q "1 head words, 0 skipped"
out=$("$nlpquery" --dict "$dir/us.dic" --syn RAN cat)
echo "$out"
expected="RAN: rc 73, 7 entries
  2 pos 2
  1 RUN
  7 SPRINT
  7 GO AT A RUN
  2 pos 1
  1 RUN
  7 DASH
cat: rc 62, 0 entries"
[ "$(echo "$out" | grep -v '^activate\|^deactivate\|^end')" = "$expected" ]
out=$("$nlpquery" --dict "$dir/us.dic" --syn-pos 1 RUN)
echo "$out" | grep -qx "RUN: rc 73, 3 entries"
echo "$out" | grep -qx "  7 DASH"
! echo "$out" | grep -q SPRINT
