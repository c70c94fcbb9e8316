#!/bin/sh
# Decomposition of common German compounds on the compiled DEUTSCH.DIC,
# through nlpquery; skipped when the dictionary is not built.
set -e
nlpquery=$1; bin=$2
[ -f "$bin/DEUTSCH.DIC" ] || { echo "DEUTSCH.DIC is not built: skipped"; exit 0; }
status=0
# Each word and the parts it must split into (one decomposition, German).
while read -r word parts; do
  out=$("$nlpquery" --dict "$bin/DEUTSCH.DIC" --decomp "$word")
  echo "$out" | grep -q "^  [0-9]* parts (language 4841): $parts\$" || {
    echo "$word: expected $parts"; echo "$out"; status=1; }
done <<'WORDS'
HAUSTÜR HAUS TÜR
SCHIFFAHRT SCHIFF FAHRT
HAUSTÜRSCHLÜSSEL HAUS TÜR SCHLÜSSEL
KINDERGARTEN KINDER GARTEN
Sonnenblume Sonnen blume
KRANKENHAUS KRANKEN HAUS
FUSSBALLSPIELER FUSS BALL SPIELER
ARBEITSZIMMER ARBEITS ZIMMER
ZEITUNGSARTIKEL ZEITUNGS ARTIKEL
WORDS
# HAUSTÜR is one record of two parts; a word the dictionary holds whole and a
# 4-letter word are no compounds.
"$nlpquery" --dict "$bin/DEUTSCH.DIC" --decomp HAUSTÜR | grep -q 'rc 73, 1 decompositions' || {
  echo "HAUSTÜR: not one record"; status=1; }
# A linking form ends no compound and is no word of its own.
for word in HAUS GARTEN ZIMMERARBEITS; do
  "$nlpquery" --dict "$bin/DEUTSCH.DIC" --decomp "$word" | grep -q 'rc 104, 0 decompositions' || {
    echo "$word: decomposed"; status=1; }
done
out=$("$nlpquery" --dict "$bin/DEUTSCH.DIC" --verify "Arbeits Zeitungs Arbeitszimmer")
for answer in "Arbeits: rc 87" "Zeitungs: rc 87" "Arbeitszimmer: rc 73"; do
  echo "$out" | grep -q "^  $answer\$" || { echo "verify: expected $answer"; echo "$out"; status=1; }
done
exit $status
