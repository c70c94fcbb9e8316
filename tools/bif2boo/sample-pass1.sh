#!/bin/sh
# Runs bif2boo --debug on the sample BIF, its table and its picture
# included, and checks
# that passes 1 and 2 keep their files and write no message up to book
# assembly: only traces. What assembly then
# meets (pictures, the dictionary) is not this check's business.
set -eu
bif2boo=$1 sample=$2 work=$3 picture=$4
rm -rf "$work" && mkdir -p "$work"
cp "$sample" "$work/sample.bif"
cp "$picture" "$work/winch.bmp"
"$bif2boo" --debug --work "$work" --instance BW000001 "$work/sample.bif" > "$work/out.txt" 2>&1 || true
for ext in fp1 ffn fpi int; do
  [ -s "$work/BW000001.$ext" ] || { echo "missing BW000001.$ext"; cat "$work/out.txt"; exit 1; }
done
# Messages: "QVXnnnnX"; traces are W (the parameters, the tag counts).
# Book assembly starts with the picture step (5111).
grep -q 'QVX5111W' "$work/out.txt" || { cat "$work/out.txt"; exit 1; }
if sed '/QVX5111W/,$d' "$work/out.txt" | grep -o 'QVX[0-9]*[EIW]' |
     grep -v -e 'QVX50[4-7][0-9]W' -e 'QVX101[0-9]W' | grep .; then
  cat "$work/out.txt"; exit 1
fi
size=$(wc -c < "$work/winch.bmp")
grep -q "^00000001\.BMP,.*/winch\.bmp,0,$size" "$work/BW000001.fpi" || { cat "$work/BW000001.fpi"; exit 1; }
# The sample's table has no lines: its grid is drawn in blanks. Three
# columns of 10, no gutters, no offsets: 3 + 1 + 3 x (10 + 1) = 37
# characters a line; "Count and use" spans two columns, "Cleat" two rows.
blank=$(printf '%37s' '')
printf '%s\r\n' "SRTBLTBL1" "$blank" \
  "       Part       Count and use      " "$blank" \
  "      Cleat        2       Holds a   " \
  "                             rope    " "$blank" \
  "                   1        Spare    " "$blank" "SRETBL" > "$work/table.expected"
sed -n '/^SRTBLTBL1/,/^SRETBL/p' "$work/BW000001.fp1" > "$work/table.got"
cmp "$work/table.expected" "$work/table.got" || { cat -A "$work/table.got"; exit 1; }
echo "passes 1 and 2 kept their files"
