#!/usr/bin/env python3
"""Checks the hyphen points of a compiled dictionary against the patterns.

Applies the hyphenation patterns (Debian's hyphen data) to sample words by
Liang's method, written here on its own, and compares the points with what
nlpquery --hyph answers from the dictionary. A file with NEXTLEVEL has two
levels: the first finds the boundaries of a compound's parts in the whole
word, the second hyphenates each part as a word of its own, keeping
COMPOUNDLEFTHYPHENMIN and COMPOUNDRIGHTHYPHENMIN letters from a boundary;
LEFTHYPHENMIN and RIGHTHYPHENMIN hold at the word's edges.

A point may be missing only where the dictionary's vowel-relative gap
coding cannot hold it: each point must lie beyond the first vowel after
the point before it (the word's start for the first); of two points that
cannot both be held the later one stays.

usage: hyphen_check.py NLPQUERY DICTIONARY PATTERNS [WORD... | @WORDFILE]
(exit 77, a skip, when the dictionary is not built)
"""
import os
import subprocess
import sys

SAMPLES = """hyphenation computer international dictionary information language
pattern character everything understanding beautiful government development
structure strengths alphabetical representation possibility temperature
particular university mathematics experiment philosophy chocolate
apparently automatically independent responsibility communication
extraordinary consideration environmental encyclopedia organization
acicular absolutize acnode
""".split()
# The vowels of the letter classes: the plain ones and the accented letters.
VOWELS = set("aeiouyäöüàâéèêëïîôûÿáíóú")


class Patterns:
    def __init__(self):
        self.levels = [{}]
        self.left = self.right = 2
        self.compound_left = self.compound_right = 2


def read_patterns(path):
    raw = open(path, "rb").read().split(b"\n")
    encoding = "latin-1" if raw[0].strip().upper().startswith(b"ISO8859-1") else "utf-8"
    p = Patterns()
    minimums = {"LEFTHYPHENMIN": "left", "RIGHTHYPHENMIN": "right",
                "COMPOUNDLEFTHYPHENMIN": "compound_left", "COMPOUNDRIGHTHYPHENMIN": "compound_right"}
    for line in raw[1:]:
        text = line.decode(encoding).strip()
        if not text or text[0] in "#%":
            continue
        word = text.split()[0]
        if word in minimums:
            setattr(p, minimums[word], int(text.split()[1]))
        elif word == "NEXTLEVEL":
            p.levels.append({})
        elif word.isupper() or " " in text or "/" in text:
            continue
        else:
            letters = "".join(c for c in text if not c.isdigit())
            values, digit = [], 0
            for c in text:
                if c.isdigit():
                    digit = int(c)
                else:
                    values.append(digit)
                    digit = 0
            values.append(digit)
            p.levels[-1][letters] = values
    return p


def odd_points(word, table, least, least_after):
    """Liang's method with one level: the points after letters least to
    len(word) - least_after."""
    w = "." + word + "."
    score = [0] * (len(w) + 1)
    for i in range(len(w)):
        for j in range(i + 1, len(w) + 1):
            values = table.get(w[i:j])
            if values:
                for k, v in enumerate(values):
                    score[i + k] = max(score[i + k], v)
    return [q for q in range(max(least, 1), len(word) - least_after + 1) if score[q + 1] % 2]


def liang(word, patterns):
    word = word.lower()
    *first, last = patterns.levels
    boundaries = odd_points(word, first[0], 1, 1) if first else []
    points, starts = [], [0] + boundaries
    ends = boundaries + [len(word)]
    for start, end in zip(starts, ends):
        least = 1 if start == 0 else patterns.compound_left
        least_after = 1 if end == len(word) else patterns.compound_right
        points += [start + q for q in odd_points(word[start:end], last, least, least_after)]
        if end < len(word):
            points.append(end)
    return [q for q in points if patterns.left <= q <= len(word) - patterns.right]


def holdable(word, points):
    """The points the walk can place, the later of two kept (taken from the end)."""
    def vowel_in(a, b):
        return any(c.lower() in VOWELS for c in word[a:b])
    kept = []
    for q in reversed(points):
        if not kept or vowel_in(q, kept[-1]):
            kept.append(q)
    while kept and not vowel_in(0, kept[-1]):
        kept.pop()
    return list(reversed(kept))


def engine_points(nlpquery, dictionary, words):
    out = subprocess.run([nlpquery, "--dict", dictionary, "--hyph"] + words,
                         capture_output=True, text=True, check=True).stdout
    found = {}
    for line in out.splitlines():
        if not line.startswith("hyph "):
            continue
        word, rest = line[5:].split(": ", 1)
        fields = rest.split()
        if fields[1] != "81":
            found[word] = None
            continue
        marked = fields[-1]
        points, letters = [], 0
        for c in marked:
            if c == "-":
                points.append(letters)
            else:
                letters += 1
        found[word] = points
    return found


def read_words(args):
    words = []
    for a in args:
        if a.startswith("@"):
            for line in open(a[1:], encoding="utf-8"):
                line = line.strip()
                if line and not line.startswith("#"):
                    words.append(line)
        else:
            words.append(a)
    return words


def main():
    nlpquery, dictionary, pattern_file = sys.argv[1:4]
    if not os.path.exists(dictionary):
        print(f"{dictionary} is not built: skipped")
        return 77
    words = read_words(sys.argv[4:]) or SAMPLES
    patterns = read_patterns(pattern_file)
    engine = engine_points(nlpquery, dictionary, words)
    failures = 0
    for word in words:
        points = liang(word, patterns)
        wanted = holdable(word, points)
        got = engine.get(word)
        if got != wanted:
            failures += 1
            print(f"{word}: patterns {points} (holdable {wanted}), engine {got}")
    print(f"{len(words) - failures} of {len(words)} words agree")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
