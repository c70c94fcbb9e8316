#!/bin/sh
# Base forms from the dictionaries the build compiled from Debian's Hunspell
# (and WordNet) data, asked the way the book file builder asks them.
set -e
nlpquery=$1; bin=$2
expect() {  # dictionary, word, its base forms as nlpquery prints them
  out=$("$nlpquery" --dict "$bin/$1" "$2")
  echo "$out" | grep -qx "$2: rc 73 $3" || { echo "$1 $2: expected \"$3\", got:"; echo "$out"; exit 1; }
}
only() {  # dictionary, word, its one base form (each spelling the capitals stand for may repeat it)
  out=$("$nlpquery" --dict "$bin/$1" "$2")
  echo "$out" | grep -qxE "$2: rc 73 $3( $3)*" || { echo "$1 $2: expected only \"$3\", got:"; echo "$out"; exit 1; }
}
if [ -f "$bin/US.DIC" ]; then
  expect US.DIC CITIES CITY
  expect US.DIC WALKED WALK
  # The spelling data lists RUNNING and WENT as words of their own; WordNet
  # adds the verbs they are forms of, and WENT is no lemma of its own.
  if [ -f /usr/share/wordnet/verb.exc ]; then
    expect US.DIC RUNNING "RUN RUNNING"
    expect US.DIC WENT "GO"
    expect US.DIC HAS "HAVE"
    expect US.DIC WOMEN "WOMAN"
  fi
  "$nlpquery" --dict "$bin/US.DIC" XYZZY | grep -qx "XYZZY: rc 87"
fi
if [ -f "$bin/DEUTSCH.DIC" ]; then
  expect DEUTSCH.DIC "HÄUSER" HAUS
  expect DEUTSCH.DIC "FÜßE" FUSS
  expect DEUTSCH.DIC "STRAßEN" STRASSE
  # With the full-form lexicon: umlaut plurals, strong verbs, comparatives.
  if [ -f "$bin/../dicts/german-lexicon.txt" ]; then
    expect DEUTSCH.DIC "MÜTTER" MUTTER
    expect DEUTSCH.DIC GINGEN GEHEN
    expect DEUTSCH.DIC "GRÖSSEREN" "GROSS"
    expect DEUTSCH.DIC ZEITUNGEN ZEITUNG
    # A dative plural the lexicon's table leaves out (den Tagen), and a plural
    # that an infinitive written as a noun (das Stunden) also spelled.
    expect DEUTSCH.DIC Tagen Tag
    expect DEUTSCH.DIC Stunden Stunde
    # Made with German running text: a word of capitals reads as the lemma
    # its letters stand for far more often (HABE as haben, not also Habe).
    if grep -q '^!' "$bin/../dicts/german-lexicon.txt"; then
      only DEUTSCH.DIC "BÄUME" BAUM
      only DEUTSCH.DIC HABE HABEN
      only DEUTSCH.DIC SUCHT SUCHEN
      expect DEUTSCH.DIC "MÄCHTE" MACHT
    fi
  fi
fi
echo ok
