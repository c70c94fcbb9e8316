#!/bin/sh
# Runs bif2boo --debug on the sample BIF without its table (the table ranger
# is not built yet) and checks that pass 1 keeps its files and writes no
# message: only traces, and the stop in front of the first stage after
# pass 1 that this build lacks.
set -eu
bif2boo=$1 sample=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
sed '/<table/,/<\/table>/d' "$sample" > "$work/sample.bif"
"$bif2boo" --debug --work "$work" --instance BW000001 "$work/sample.bif" > "$work/out.txt" 2>&1 || true
for ext in fp1 ffn fpi; do
  [ -s "$work/BW000001.$ext" ] || { echo "missing BW000001.$ext"; cat "$work/out.txt"; exit 1; }
done
# Messages: "QVXnnnnX"; traces are W, the missing stage 5090 and the open
# files it leaves (5057) come from the stages after pass 1.
if grep -o 'QVX[0-9]*[EIW]' "$work/out.txt" | grep -v -e 'QVX50[45][0-9]W' -e 'QVX101[0-9]W' \
     -e 'QVX5090E' -e 'QVX5057W' | grep .; then
  cat "$work/out.txt"; exit 1
fi
grep -q 'ends before header records' "$work/out.txt" || { cat "$work/out.txt"; exit 1; }
grep -q '^00000001\.NUL,.*/winch\.bmp,0,0' "$work/BW000001.fpi" || { cat "$work/BW000001.fpi"; exit 1; }
echo "pass 1 kept its files"
