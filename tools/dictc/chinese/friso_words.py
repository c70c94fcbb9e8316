#!/usr/bin/env python3
"""Debian friso-dict's word lists as dictc's lemma list for lxqchs.dic.

Reads the UTF-8 lexicon files that friso.lex.ini lists as CJK words, keeps
the words the GB2312 page can write in at most nine characters (the
double-byte word form's limit), the first file that names a word deciding
its category, and writes "word<TAB>category" lines in UTF-8 (dictc
--wide-page 1381 turns them into the page's word form).

Every such word is kept (the dictionary is compiled in profile 2, which
holds more than 65,535 lemmas) but the phrases friso lists among its words:
a word followed by the structural particle 的 or the aspect particle 了
(我的, 新的, 买了), or preceded by the preposition 在 (在周末, 在上).
These particles attach to any word, so such an entry is grammar rather
than a word; kept, it would be cut whole by the segmenter's longest-word
rule (我的|哥哥, 在下|午 for 在|下午) and indexed as a term of its own. The
few that are words in their own right are kept (LEXICALISED).

usage: friso_words.py FRISO_UTF8_DIR OUTPUT
"""
import os
import re
import sys

MAX_CHARS = 9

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


# Function characters that make a phrase of any word they touch.
PARTICLES_AFTER = "的了"
PREPOSITIONS_BEFORE = "在"
# Words of that shape with a meaning of their own.
LEXICALISED = {"为了", "除了", "罢了", "极了", "目的", "别的", "有的", "似的", "在于", "在乎"}


def phrase(word, words):
    """A word and a function character that friso lists as one entry."""
    if len(word) < 2 or word in LEXICALISED:
        return False
    return ((word[-1] in PARTICLES_AFTER and word[:-1] in words) or
            (word[0] in PREPOSITIONS_BEFORE and word[1:] in words))


def writable(word):
    if not word or len(word) > MAX_CHARS:
        return False
    try:
        data = word.encode("gb2312")
    except UnicodeEncodeError:
        return False
    # Double-byte characters only: the segmenter gathers two-byte tokens.
    return len(data) == 2 * len(word)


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
    words = [word for word in seen if not phrase(word, seen)]
    tmp = output + ".tmp"
    with open(tmp, "w", encoding="utf-8") as out:
        out.write("# lxqchs.dic's words from Debian friso-dict (Apache-2.0)\n")
        for word in words:
            out.write(f"{word}\t{seen[word]}\n")
    os.replace(tmp, output)
    print(f"{output}: {len(words)} words, {len(seen) - len(words)} phrases left out")


if __name__ == "__main__":
    main(sys.argv)
