#!/bin/sh
# The multi-word section of the generated US.DIC (the thesaurus's head words
# of several words): a run is found and shortened, its attribute printed.
set -e
nlpquery=$1; bin=$2
[ -f "$bin/US.DIC" ] && [ -f /usr/share/mythes/th_en_US_v2.dat ] || exit 0
out=$("$nlpquery" --dict "$bin/US.DIC" --multi "ice cream cone")
echo "$out"
echo "$out" | grep -qx '  run: ice cream (attribute 1)'
echo "$out" | grep -qx '  cone: rc 87 attribute 0'
