#!/bin/sh
# dictc's Hunspell front end, end to end: a small hand-written pair becomes a
# dictionary whose base forms are its stems; bad input leaves the old file.
set -e
dictc=$1; nlpquery=$2; dir=$(mktemp -d); trap 'rm -rf "$dir"' EXIT
# Long flags; a suffix with a condition (y -> ies after a consonant), a
# prefix and a suffix that combine (cross product), one that does not.
printf 'FLAG long\nSFX Pl Y 2\nSFX Pl y ies [^aeiou]y\nSFX Pl 0 s [aeiou]y\nPFX Un Y 1\nPFX Un 0 un .\nSFX Ed Y 1\nSFX Ed 0 ed .\nSFX Ng N 1\nSFX Ng 0 ing .\nPFX Re N 1\nPFX Re 0 re .\n' > "$dir/t.aff"
printf '4\ncity/Pl\nboy/Pl\nlock/UnEd\nwork/NgRe\n' > "$dir/t.dic"
"$dictc" --hunspell "$dir/t" "$dir/t.dic.out" > "$dir/counts"
cat "$dir/counts"
grep -q "^t: 4 stems" "$dir/counts"
out=$("$nlpquery" --dict "$dir/t.dic.out" CITIES BOYS UNLOCKED UNLOCK LOCKED WORKING REWORK REWORKING CITYS)
echo "$out"
echo "$out" | grep -qx "CITIES: rc 73 CITY"
echo "$out" | grep -qx "BOYS: rc 73 BOY"
echo "$out" | grep -qx "UNLOCKED: rc 73 LOCK"
echo "$out" | grep -qx "UNLOCK: rc 73 LOCK"
echo "$out" | grep -qx "LOCKED: rc 73 LOCK"
echo "$out" | grep -qx "WORKING: rc 73 WORK"
echo "$out" | grep -qx "REWORK: rc 73 WORK"
# Neither Ng nor Re allows the cross product, and y -> ies needs a consonant.
echo "$out" | grep -qx "REWORKING: rc 87"
echo "$out" | grep -qx "CITYS: rc 87"
# Numeric flags name the same rules.
printf 'FLAG num\nSFX 7 Y 1\nSFX 7 y ies [^aeiou]y\n' > "$dir/n.aff"
printf '1\ncity/7\n' > "$dir/n.dic"
"$dictc" --hunspell "$dir/n" "$dir/n.dic.out" > /dev/null
"$nlpquery" --dict "$dir/n.dic.out" CITIES | grep -qx "CITIES: rc 73 CITY"
# A flag used but never defined: the file and line, status 1, and the
# dictionary compiled before stays as it was.
printf '2\ncity/7\nboy/8\n' > "$dir/n.dic"
cp "$dir/n.dic.out" "$dir/before"
status=0
"$dictc" --hunspell "$dir/n" "$dir/n.dic.out" > /dev/null 2> "$dir/err" || status=$?
cat "$dir/err"
[ "$status" -eq 1 ]
grep -q "n.dic:3: .*flag 8 is used but never defined" "$dir/err"
cmp "$dir/before" "$dir/n.dic.out"
[ "$(ls "$dir" | grep -c 'n.dic.out.')" -eq 0 ]  # no temporary file left behind
