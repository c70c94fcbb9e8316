#!/usr/bin/env python3
"""Debian friso-dict's word lists as dictc's lemma list for lxqchs.dic.

Reads the UTF-8 lexicon files that friso.lex.ini lists as CJK words, keeps
the words the GB2312 page can write in at most nine characters (the
double-byte word form's limit), the first file that names a word deciding
its category, and writes "word<TAB>category" lines in UTF-8 (dictc
--wide-page 1381 turns them into the page's word form).

A dictionary holds at most 65,535 lemmas and friso has about three times
as many words: the single characters are all kept, and of the longer words
those whose rarest character is most frequent (lex-chars.lex gives each
character's frequency), up to MAX_WORDS in all.

usage: friso_words.py FRISO_UTF8_DIR OUTPUT
"""
import os
import re
import sys

MAX_CHARS = 9
MAX_WORDS = 60000

# The category of each file; files not named here are ordinary words.
CATEGORIES = {
    "lex-cn-place.lex": "place",
    "lex-nation.lex": "place",
    "lex-touris.lex": "place",
    "lex-company.lex": "org",
    "lex-org.lex": "org",
    "lex-flname.lex": "name",
}


def word_files(folder):
    """The files of the __LEX_CJK_WORDS__ list of friso.lex.ini, in order."""
    with open(os.path.join(folder, "friso.lex.ini"), encoding="utf-8") as ini:
        text = ini.read()
    block = re.search(r"__LEX_CJK_WORDS__\s*:\s*\[(.*?)\]", text, re.S)
    if not block:
        raise SystemExit("friso.lex.ini has no __LEX_CJK_WORDS__ list")
    return [line.strip().rstrip(";") for line in block.group(1).splitlines()
            if line.strip() and not line.strip().startswith("#")]


def writable(word):
    if not word or len(word) > MAX_CHARS:
        return False
    try:
        data = word.encode("gb2312")
    except UnicodeEncodeError:
        return False
    # Double-byte characters only: the segmenter gathers two-byte tokens.
    return len(data) == 2 * len(word)


def char_frequencies(folder):
    """Character -> its frequency from lex-chars.lex ("char/null/frequency")."""
    freq = {}
    with open(os.path.join(folder, "lex-chars.lex"), encoding="utf-8", errors="replace") as lex:
        for line in lex:
            parts = line.strip().split("/")
            if len(parts) >= 3 and len(parts[0]) == 1 and parts[2].isdigit():
                freq[parts[0]] = int(parts[2])
    return freq


def chosen(seen, freq):
    """Every single character, then the words with the most frequent rarest
    character (ties in the order the files gave them), up to MAX_WORDS."""
    order = {word: i for i, word in enumerate(seen)}
    singles = [w for w in seen if len(w) == 1]
    longer = sorted((w for w in seen if len(w) > 1),
                    key=lambda w: (-min(freq.get(c, 0) for c in w), order[w]))
    keep = set(singles + longer[:max(0, MAX_WORDS - len(singles))])
    return [w for w in seen if w in keep]


def main(argv):
    if len(argv) != 3:
        raise SystemExit(__doc__)
    folder, output = argv[1], argv[2]
    seen = {}
    for name in word_files(folder):
        category = CATEGORIES.get(name, "word")
        with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as lex:
            for line in lex:
                line = line.strip()
                if not line or line.startswith("#"):
                    continue
                word = line.split("/", 1)[0].strip()
                if writable(word) and word not in seen:
                    seen[word] = category
    words = chosen(seen, char_frequencies(folder))
    tmp = output + ".tmp"
    with open(tmp, "w", encoding="utf-8") as out:
        out.write("# lxqchs.dic's words from Debian friso-dict (Apache-2.0)\n")
        for word in words:
            out.write(f"{word}\t{seen[word]}\n")
    os.replace(tmp, output)
    print(f"{output}: {len(words)} of {len(seen)} words")


if __name__ == "__main__":
    main(sys.argv)
