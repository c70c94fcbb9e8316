#!/bin/sh
# lxtok runs the analysis with word forms and synonyms (769) over a small
# sample with the generated US.DIC; sample769.expected was checked by hand:
# the forms are those of Hunspell's en_US flags (kitten/MS, purr/GMDS), the
# synonyms mythes' th_en_US_v2 entries of kitten and purr without their
# "(generic term)" words, in the file's order, with the reading's class;
# "The" has no thesaurus entry and no forms, the full stop none of either.
set -e
lxtok=$1; dir=$2; dict=$3
out=$(mktemp); trap 'rm -f "$out"' EXIT
"$lxtok" --func 769 --cp 850 --lang 6011 --dict "$dict" "$dir/sample769.txt" > "$out"
diff -u "$dir/sample769.expected" "$out"
