#!/usr/bin/env python3
"""Checks lxqjpn.dic against mecab-ipadic itself: a few words' categories as
the CSV files give them (each file's category from the scheme's table in
ipadic_words.py) against what a reader of this script's own finds by
walking the JS file's index and tree.

usage: ipadic_check.py IPADIC_DIR LXQJPN_DIC
"""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from ipadic_words import CATEGORIES  # noqa: E402

# The scheme's numbers of the names ipadic_words.py uses.
NUMBERS = {"noun": 1, "verbal-noun": 2, "adjectival-noun": 3, "adverbial-noun": 4, "proper-noun": 5,
           "person": 6, "place": 7, "organisation": 8, "pronoun": 9, "number": 10, "verb": 11,
           "adjective": 12, "adverb": 13, "adnominal": 14, "conjunction": 15, "interjection": 16,
           "particle": 17, "auxiliary": 18, "prefix": 19, "suffix": 20, "symbol": 21, "filler": 22,
           "other": 23}
WORDS = ["日本", "日本語", "食べる", "は", "東京", "走っ", "美しい"]


def expected(folder, word):
    found = set()
    for name, category in CATEGORIES.items():
        with open(os.path.join(folder, name), encoding="euc_jp", errors="replace") as f:
            for line in f:
                if line.split(",", 1)[0] == word:
                    found.add(NUMBERS[category])
    return found


def look_up(data, text):
    """Every (length in bytes, categories) the tree gives at the text's start."""
    be = lambda at: struct.unpack(">H", data[at:at + 2])[0]
    block, count = be(14), be(438)
    index, tree = be(436) * block, be(442) * block
    codes = [text[i] << 8 | text[i + 1] for i in range(0, len(text), 2)]
    entries = {struct.unpack("<H", data[index + 6 * i:index + 6 * i + 2])[0]:
               struct.unpack("<I", data[index + 6 * i + 2:index + 6 * i + 6])[0] for i in range(count)}
    if codes[0] not in entries:
        return {}
    pos, found = entries[codes[0]], {}
    for n, code in enumerate(codes):
        while True:
            e = data[tree + 9 * pos:tree + 9 * pos + 9]
            ecode, dist = struct.unpack("<HH", e[:4])
            if ecode >= code or dist == 0:
                break
            pos += dist
        if ecode != code:
            break
        mask = int.from_bytes(e[5:9], "big")
        cats = {c for c in range(1, 33) if mask >> (32 - c) & 1}
        if cats:
            found[2 * (n + 1)] = cats
        if e[4]:
            break
        pos += 1
    return found


def main(argv):
    folder, path = argv[1], argv[2]
    with open(path, "rb") as f:
        data = f.read()
    assert data[0] & 0x0F == 6 and struct.unpack(">H", data[94:96])[0] == 10564, "no JS header"
    failed = 0
    for word in WORDS:
        want = expected(folder, word)
        got = look_up(data, word.encode("cp932")).get(2 * len(word), set())
        if got != want:
            print(f"{word}: file {sorted(got)}, ipadic {sorted(want)}")
            failed += 1
    print(f"{len(WORDS) - failed} of {len(WORDS)} words agree")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
