#!/bin/sh
# The spelling aid on the compiled English dictionary, through nlpquery.
set -e
nlpquery=$1; bin=$2
[ -f "$bin/US.DIC" ] || exit 0
out=$("$nlpquery" --dict "$bin/US.DIC" --aid RECIEVE)
echo "$out"
# One transposition away, cased like the word, comes first.
echo "$out" | grep -q "^  token 1: RECEIVE " || { echo "RECEIVE is not first"; exit 1; }
out=$("$nlpquery" --dict "$bin/US.DIC" --aid --single --distance 2 RECIEVE)
echo "$out"
# RECEIVE has the letters of RECIEVE: measure 0, and no measure above 2.
echo "$out" | grep -q "^  token 1: RECEIVE(0) " || { echo "no measures"; exit 1; }
if echo "$out" | grep -q "([3-9])"; then echo "a measure above the limit"; exit 1; fi
