#!/usr/bin/env python3
"""Debian mecab-ipadic's entries as dictc's Japanese word list.

Reads every CSV file of the dictionary folder (EUC-JP; the surface form is
the first field), takes each file's category from the project's scheme
(docs/japanese-categories.md) and writes "word<TAB>category[,category]"
lines in UTF-8, one a surface form with the categories of every file that
has it. dictc --kind 6 turns them into page 932's Shift-JIS and the JS
tree; words with characters outside the page or single-byte characters are
left out there.

Rare nouns spelled in hiragana alone (the dictionary's own cost of the
entry at RARE_COST or above: てい, にし, ありま as names) are left out: the
segmenter weighs words by their category only, and such a noun would
otherwise swallow the particle and verb ending it is spelled like
(して|いる cut as してい|る).

usage: ipadic_words.py IPADIC_DIR OUTPUT
"""
import csv
import os
import sys

# File -> category of the scheme.
CATEGORIES = {
    "Noun.csv": "noun", "Noun.others.csv": "noun", "Noun.nai.csv": "noun",
    "Noun.verbal.csv": "verbal-noun", "Noun.adjv.csv": "adjectival-noun",
    "Noun.adverbal.csv": "adverbial-noun", "Noun.proper.csv": "proper-noun",
    "Noun.name.csv": "person", "Noun.place.csv": "place", "Noun.org.csv": "organisation",
    "Noun.demonst.csv": "pronoun", "Noun.number.csv": "number",
    "Verb.csv": "verb", "Adj.csv": "adjective", "Adverb.csv": "adverb",
    "Adnominal.csv": "adnominal", "Conjunction.csv": "conjunction",
    "Interjection.csv": "interjection", "Postp.csv": "particle", "Postp-col.csv": "particle",
    "Auxil.csv": "auxiliary", "Prefix.csv": "prefix", "Suffix.csv": "suffix",
    "Symbol.csv": "symbol", "Filler.csv": "filler", "Others.csv": "other",
}


RARE_COST = 7000


def hiragana(word):
    return all("\u3041" <= c <= "\u309f" for c in word)


def rare_kana_noun(name, row):
    """A noun entry of two hiragana or more that the dictionary costs as rare."""
    try:
        cost = int(row[3])
    except (IndexError, ValueError):
        return False
    return name.startswith("Noun") and len(row[0]) >= 2 and hiragana(row[0]) and cost >= RARE_COST


def main(argv):
    if len(argv) != 3:
        raise SystemExit(__doc__)
    folder, output = argv[1], argv[2]
    words = {}
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".csv"):
            continue
        category = CATEGORIES.get(name)
        if category is None:
            raise SystemExit(f"{name}: no category in the scheme for this file")
        with open(os.path.join(folder, name), encoding="euc_jp", errors="replace", newline="") as f:
            for row in csv.reader(f):
                if row and row[0] and "\ufffd" not in row[0] and not rare_kana_noun(name, row):
                    cats = words.setdefault(row[0], [])
                    if category not in cats:
                        cats.append(category)
    tmp = output + ".tmp"
    with open(tmp, "w", encoding="utf-8") as out:
        out.write("# JS demonstration dictionary's words from Debian mecab-ipadic (NAIST, ICOT terms)\n")
        for word in sorted(words):
            if "\t" not in word and "," not in word:
                out.write(f"{word}\t{','.join(words[word])}\n")
    os.replace(tmp, output)
    print(f"{output}: {len(words)} surface forms")


if __name__ == "__main__":
    main(sys.argv)
