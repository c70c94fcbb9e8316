#!/bin/sh
# Hyphenation on the compiled English dictionary, through nlpquery: every
# mark without a line end, the chosen point with one.
set -e
nlpquery=$1; bin=$2
[ -f "$bin/US.DIC" ] || exit 0
out=$("$nlpquery" --dict "$bin/US.DIC" --hyph HYPHENATION)
echo "$out"
echo "$out" | grep -q "^hyph HYPHENATION: rc 81 position 255 HY-PHEN-ATION$" || { echo "not every mark"; exit 1; }
out=$("$nlpquery" --dict "$bin/US.DIC" --hyph --line-end 6 HYPHENATION)
echo "$out"
# The last point that fits before the line end, and the position after it.
echo "$out" | grep -q "^hyph HYPHENATION: rc 73 position 7 HYPHEN-ATION$" || { echo "not the chosen point"; exit 1; }
