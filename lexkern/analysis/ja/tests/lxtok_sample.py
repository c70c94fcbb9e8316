#!/usr/bin/env python3
"""Cuts a small Japanese sample (Shift-JIS) with lxtok and the demonstration
dictionary lxqjpn.dic, and compares the words and their categories (0x3044)
with an expectation checked by hand against mecab-ipadic's CSV files (the
files each surface form is listed in) and the category scheme's runs.

usage: lxtok_sample.py LXTOK BIN_DIR
"""
import re
import subprocess
import sys

SAMPLE = "私は東京へ行きます。カタカナ123とC#です"
# (word, categories): 私 Noun.demonst + Prefix; は Postp + Verb; 東京 a
# place; へ Noun + Postp + Verb; 行き Noun + Verb + Suffix; ます Noun +
# Verb + Auxil; 。 the tree's symbol; カタカナ a noun, cheaper than the
# katakana run; 123 the numeral run (35); と Verb + Postp + Filler; C# the
# Latin run (38), its '#' a plain character; です Auxil.
EXPECTED = [
    ("私", [9, 19]), ("は", [11, 17]), ("東京", [7]), ("へ", [1, 11, 17]),
    ("行き", [1, 11, 20]), ("ます", [1, 11, 18]), ("。", [21]), ("カタカナ", [1]),
    ("123", [35]), ("と", [11, 17, 22]), ("C#", [38]), ("です", [18]),
]


def unescape(text):
    """lxtok prints bytes above 0x7E as \\xNN."""
    raw = re.sub(rb"\\x([0-9A-Fa-f]{2})", lambda m: bytes([int(m.group(1), 16)]), text)
    return raw.decode("shift_jis")


def words(output):
    found = []
    for line in output.splitlines():
        m = re.match(rb'^1 \d+ \d+ 0x[0-9a-fA-F]+ "(.*)"(.*)$', line)
        if m:
            codes = [int(v, 16) for v in re.findall(rb"3044=0x([0-9a-fA-F]+)", m.group(2))]
            found.append((unescape(m.group(1)), sorted(codes)))
    return found


def main():
    lxtok, bins = sys.argv[1], sys.argv[2]
    run = subprocess.run([lxtok, "--func", "259", "--lang", "10564", "--cp", "932", "--path", bins,
                          "--dict", "lxqjpn.dic"], input=SAMPLE.encode("shift_jis"), capture_output=True)
    got = words(run.stdout)
    if got != EXPECTED:
        print("expected:", EXPECTED, "\ngot:     ", got, "\n", run.stdout.decode("latin-1"), run.stderr.decode("latin-1"))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
