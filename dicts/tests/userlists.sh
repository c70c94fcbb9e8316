#!/bin/sh
# Verification with the user's addenda beside the compiled English
# dictionary, through nlpquery's user-dictionary session: a text word list
# and a module file compiled by dictc, each alone, beside US.DIC and in a
# sentence; a word none of them holds stays unknown. Skipped without US.DIC.
dictc=$1; nlpquery=$2; bin=$3
[ -f "$bin/US.DIC" ] || { echo "US.DIC is not built: skipped"; exit 0; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# nlpquery asks in code page 500: the list is written in it, each line
# ended by the byte 10.
printf 'QVXWL1.0 K4\034US\nzorblat\nquintrix\n' | iconv -f ISO-8859-1 -t IBM500 | tr '\045' '\012' >"$work/mine.add"
printf 'glimbex\tnoun\tglimbexes\n' >"$work/list.txt"
"$dictc" --kind 8 --language 6011 "$work/list.txt" "$work/mine.adb" >/dev/null || exit 1
out=$("$nlpquery" --userdict <<COMMANDS
activate $bin/US.DIC
activate $work/mine.add
activate $work/mine.adb
verify 2 zorblat quintrix
verify 3 glimbex glimbexes
verify 1,2 house zorblat walked
verify 1,2,3 The zorblat saw two glimbexes near Quintrix
verify 1,2,3 zorblatt glimbix
verify 1 zorblat
COMMANDS
)
echo "$out"
status=0
expect() {
  echo "$out" | grep -qxF "$1" || { echo "expected: $1"; status=1; }
}
expect 'verify "zorblat quintrix": rc 73'
expect 'verify "glimbex glimbexes": rc 73'
expect 'verify "house zorblat walked": rc 73'
expect 'verify "The zorblat saw two glimbexes near Quintrix": rc 73'
for word in zorblat quintrix glimbex glimbexes house walked The saw two near Quintrix; do
  expect "  $word: rc 73"
done
for word in zorblatt glimbix; do expect "  $word: rc 87"; done
# US.DIC alone does not know the list's words: the last request's answer.
echo "$out" | tail -n 3 | grep -qxF "  zorblat: rc 87" || { echo "expected: zorblat unknown to US.DIC"; status=1; }
exit $status
