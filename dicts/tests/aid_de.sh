#!/bin/sh
# The spelling aid and decomposition on the compiled German dictionary,
# through nlpquery: nouns that the Hunspell data also lists as small-letter
# twins for compounds are proposed and stand as a compound's last part, and
# a word in two case forms is proposed once. Skipped without DEUTSCH.DIC.
nlpquery=$1; bin=$2
[ -f "$bin/DEUTSCH.DIC" ] || { echo "DEUTSCH.DIC is not built: skipped"; exit 0; }
status=0
while read -r word noun; do
  out=$("$nlpquery" --dict "$bin/DEUTSCH.DIC" --aid "$word")
  echo "$out" | grep -q "^  token 1:.* $noun\( \|$\)" || { echo "$word: $noun not proposed"; echo "$out"; status=1; }
done <<'WORDS'
Flugzeg Flugzeug
Hubschruber Hubschrauber
Vorgänher Vorgänger
Übersetzr Übersetzer
WORDS
# Each candidate once (Stadt, Stand and stand, Statt and statt are written
# in the word's case).
for word in Statd Fruend; do
  out=$("$nlpquery" --dict "$bin/DEUTSCH.DIC" --aid "$word")
  line=$(echo "$out" | grep "^  token 1:" | sed 's/^  token 1: //')
  dups=$(echo "$line" | tr ' ' '\n' | grep -v '^$' | sort | uniq -d)
  [ -z "$dups" ] || { echo "$word: proposed twice: $dups"; echo "$out"; status=1; }
done
out=$("$nlpquery" --dict "$bin/DEUTSCH.DIC" --decomp Passagierflugzeug)
echo "$out" | grep -q "^  2 parts (language 4841): Passagier flugzeug\$" || {
  echo "Passagierflugzeug: expected Passagier flugzeug"; echo "$out"; status=1; }
exit $status
