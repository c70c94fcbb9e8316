#!/bin/sh
# Base forms from lxqchs.dic on the host page 935 as on its PC partner 1381:
# nlpquery writes each word in the page (iconv's IBM935: the characters
# between shift codes) and prints the base forms back in UTF-8. 中国 stands
# in friso's lexicon of nations, 研究生 in its main one; 中国人民 is in
# neither, and a word with a single-byte letter cannot take the host
# page's double-byte road (37).
set -e
nlpquery=$1; bin=$2
words="中国 研究生 中国人民 中国x"
pc=$("$nlpquery" --cp 1381 --lang 4029 --path "$bin" --dict lxqchs.dic $words | grep ': rc')
host=$("$nlpquery" --cp 935 --lang 4029 --path "$bin" --dict lxqchs.dic $words | grep ': rc')
echo "$host"
echo "$host" | grep -qx "中国: rc 73 中国 (PLACE 0)"
echo "$host" | grep -q "^研究生: rc 73 研究生 "
echo "$host" | grep -qx "中国人民: rc 87"
echo "$host" | grep -qx "中国x: rc 37"
# Every word the PC page knows, the host page knows alike.
[ "$(echo "$pc" | grep 'rc 73')" = "$(echo "$host" | grep 'rc 73')" ]
