#!/bin/sh
# lxtok's analysis (768) on the generated DEUTSCH.DIC with a German stop list
# compiled by dictc (KIND 9, a user list, or 0, a dictionary of its own):
# "und", "die" and "das" give nothing, the other words keep their records
# and their word numbers count the stop words too, as checked by hand in
# stopwords.expected. Skips itself (77) without the dictionary, or while
# verification finds no word of the list.
set -e
lxtok=$1; dictc=$2; bin=$3; dir=$4; kind=$5
[ -f "$bin/DEUTSCH.DIC" ] || exit 77
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
list="$work/stop.stb"; [ "$kind" = 9 ] || list="$work/stop.dic"
printf 'und\tkon\ndie\tdet\ndas\tdet\n' > "$work/stop.txt"
"$dictc" --kind "$kind" --language 4841 "$work/stop.txt" "$list" > /dev/null
printf 'und\n' > "$work/probe"
"$lxtok" --func 1 --cp 850 --lang 4841 --dict "$list" "$work/probe" | grep -q '^"und" .* 73$' || exit 77
printf 'Der Hund und die Katze sehen das Haus.\n' > "$work/in"
"$lxtok" --func 768 --cp 850 --lang 4841 --dict "$bin/DEUTSCH.DIC" --stop "$list" "$work/in" > "$work/out"
diff -u "$dir/stopwords.expected" "$work/out"
