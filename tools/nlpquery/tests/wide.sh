#!/bin/sh
# More than 65535 lemmas: profile 1 refuses them, profile 2 holds them and
# finds the base forms of the last lemmas as of the first.
set -e
dictc=$1; nlpquery=$2; dir=$(mktemp -d); trap 'rm -rf "$dir"' EXIT
# 70000 lemmas "w<letters>" with a plural each; the letters count in base 26.
awk 'BEGIN { for (i = 0; i < 70000; i++) { w = "w"; n = i;
  for (k = 0; k < 4; k++) { w = w sprintf("%c", 97 + n % 26); n = int(n / 26) }
  printf "%s\tnoun\t%ss\n", w, w } }' > "$dir/many.txt"
if "$dictc" "$dir/many.txt" "$dir/p1.dic" 2> "$dir/err"; then echo "profile 1 took 70000 lemmas"; exit 1; fi
grep -q "more than 65535 lemmas" "$dir/err"
"$dictc" --profile 2 --index-spacing 4 "$dir/many.txt" "$dir/p2.dic"
# Lemma 0 is waaaa; lemma 69999 (7 + 14*26 + 25*676 + 3*17576) is whozd.
out=$("$nlpquery" --dict "$dir/p2.dic" WAAAAS WHOZDS WHOZD WZZZZS)
echo "$out"
echo "$out" | grep -qx "WAAAAS: rc 73 WAAAA"
echo "$out" | grep -qx "WHOZDS: rc 73 WHOZD"
echo "$out" | grep -qx "WHOZD: rc 73 WHOZD"
echo "$out" | grep -qx "WZZZZS: rc 87"
