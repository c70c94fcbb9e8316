#!/bin/sh
# Hyphenation on the compiled German dictionary, through nlpquery: words it
# holds, compounds it holds only as their parts (a capital part looked up
# in small letters, parts that share a consonant), and the "ck" that breaks
# as "k-k". Skipped (77) when DEUTSCH.DIC is not built.
set -e
nlpquery=$1; bin=$2
[ -f "$bin/DEUTSCH.DIC" ] || { echo "DEUTSCH.DIC is not built: skipped"; exit 77; }
expect() {
  want=$1; shift
  out=$("$nlpquery" --dict "$bin/DEUTSCH.DIC" --hyph "$@")
  echo "$out" | grep "^hyph "
  echo "$out" | grep -qx "$want" || { echo "wanted: $want"; exit 1; }
}
expect "hyph Silbentrennung: rc 81 position 255 Sil-ben-tren-nung" Silbentrennung
expect "hyph HAUSTÜR: rc 81 position 255 HAUS-TÜR" HAUSTÜR
expect "hyph HAUSTÜR: rc 81 position 255 HAUS{TÜR" --preferred HAUSTÜR
expect "hyph Haustür: rc 81 position 255 Haus-tür" Haustür
# The data's linking form "Rechtschreib" is the compound's first part: its
# inner point is an ordinary one.
expect "hyph Rechtschreibreform: rc 81 position 255 Recht-schreib{re-form" --preferred Rechtschreibreform
expect "hyph Haustürschlüssel: rc 73 position 8 Haustür{schlüssel" --preferred --line-end 8 Haustürschlüssel
expect "hyph Ballettänzer: rc 81 position 8 Ballett-tänzer" --line-end 8 Ballettänzer
# "ck" breaks as "k-k" only at a line end; the list of every point keeps it.
expect "hyph Zucker: rc 81 position 4 Zuk-ker" --line-end 6 Zucker
expect "hyph Zucker: rc 81 position 255 Zu-cker" Zucker
expect "hyph Glocke: rc 81 position 5 Glok-ke" --line-end 6 Glocke
expect "hyph Glocke: rc 81 position 255 Glo-cke" Glocke
# Points of the patterns' first level (compound boundaries), and the later
# of two points the coding cannot both hold.
expect "hyph Talfahrt: rc 81 position 255 Tal-fahrt" Talfahrt
expect "hyph Schwarzwälder: rc 81 position 255 Schwarz-wäl-der" Schwarzwälder
expect "hyph Karlsbader: rc 81 position 255 Karls-ba-der" Karlsbader
expect "hyph Mittagessen: rc 81 position 255 Mit-tag-es-sen" Mittagessen
expect "hyph Juniorchef: rc 81 position 255 Ju-ni-or-chef" Juniorchef
