#!/bin/sh
# lxtok on the generated US.DIC and DEUTSCH.DIC with an abbreviation list
# compiled by dictc, each case's output as checked by hand in
# words.expected: "etc." of the abbreviation list inside a sentence, and a word
# the spelling test does not know taken as an abbreviation; line-end
# hyphens kept where only the parts are words and dropped where the joined
# word is one; Shift-JIS, GB and Korean text cut at the double-byte full
# stop, exclamation and question marks with and without a blank after them;
# a host-page text that starts with its shift-out, and a lone shift-out;
# the default classes of a language without steps of its own and of an
# unknown language; a German compound decomposed by 768; a line holding a
# NUL byte. Skips itself (77) when a dictionary is not built.
set -e
lxtok=$1; dictc=$2; bin=$3; dir=$4
for d in US.DIC DEUTSCH.DIC; do [ -f "$bin/$d" ] || exit 77; done
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
printf 'etc.\tabbr\n' > "$work/abbr.txt"
"$dictc" --kind 11 --language 6011 "$work/abbr.txt" "$work/abbr.abb" > /dev/null
out="$work/out"
: > "$out"
# case NAME TEXT(printf format) lxtok-options...
case_() {
  name=$1; text=$2; shift 2
  printf "$text" > "$work/in"
  echo "== $name" >> "$out"
  "$lxtok" "$@" "$work/in" >> "$out" || echo "exit $?" >> "$out"
}
us="--dict $bin/US.DIC"
de="--dict $bin/DEUTSCH.DIC"
case_ "abbreviation of the list" 'We bought apples, pears etc. and then we left.\n' --func 258 --cp 850 --lang 6011 $us --abbr "$work/abbr.abb"
case_ "abbreviation by the spelling test" 'We saw wqx. it was late.\n' --func 258 --cp 850 --lang 6011 $us --abbr "$work/abbr.abb"
case_ "line-end hyphens" 'well-\n\nknown and exam-\n\nple\n' --func 768 --cp 850 --lang 6011 $us
case_ "a German line-end hyphen" 'Mai-\n\nJuni\n' --func 768 --cp 850 --lang 4841 $de
case_ "Shift-JIS" '\223\372\226\173\201\102\223\372\226\173\201\111 \223\372\226\173\201\110\223\372\226\173\n' --func 258 --cp 932 --lang 10564
case_ "GB" '\326\320\316\304\241\243 \326\320\316\304\243\241\326\320\316\304\243\277\326\320\316\304\n' --func 258 --cp 1381 --lang 4030
case_ "Korean" '\307\321\261\271\241\243\307\321\261\271\243\241 \307\321\261\271\243\277\307\321\261\271\n' --func 258 --cp 944 --lang 11438
case_ "a host page text that starts with shift-out" '\016\210\141\210\142\017\100\016\210\143\017\n' --func 257 --cp 933 --lang 11438
case_ "a lone shift-out" '\016\n' --func 257 --cp 933 --lang 11438
case_ "Greek without steps" 'NAI, oxi.\n' --func 768 --cp 850 --lang 5942
case_ "an unknown language" 'NAI, oxi.\n' --func 768 --cp 850 --lang 1234
case_ "a German compound" 'Fensterrahmen\n' --func 768 --cp 850 --lang 4841 $de --decompose
case_ "a line with a NUL byte" 'xx\000yy zz\ngamma\n' --func 258 --cp 850 --lang 6011
diff -u "$dir/words.expected" "$out"
