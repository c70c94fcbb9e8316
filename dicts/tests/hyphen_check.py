#!/usr/bin/env python3
"""Checks the hyphen points of a compiled dictionary against the patterns.

Applies the hyphenation patterns (Debian's hyphen data) to sample words by
Liang's method, written here on its own, and compares the points with what
nlpquery --hyph answers from the dictionary. A point may be missing only
where the dictionary's vowel-relative gap coding cannot hold it: after the
points before it, the next point must lie beyond the consonants that follow.

usage: hyphen_check.py NLPQUERY DICTIONARY PATTERNS [WORD...]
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


def read_patterns(path):
    raw = open(path, "rb").read().split(b"\n")
    encoding = "latin-1" if raw[0].strip().upper().startswith(b"ISO8859-1") else "utf-8"
    patterns, left, right = {}, 2, 2
    for line in raw[1:]:
        text = line.decode(encoding).strip()
        if not text or text[0] in "#%":
            continue
        word = text.split()[0]
        if word == "LEFTHYPHENMIN":
            left = int(text.split()[1])
        elif word == "RIGHTHYPHENMIN":
            right = int(text.split()[1])
        elif word == "NEXTLEVEL":
            patterns = {}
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
            patterns[letters] = values
    return patterns, left, right


def liang(word, patterns, left, right):
    w = "." + word.lower() + "."
    score = [0] * (len(w) + 1)
    for i in range(len(w)):
        for j in range(i + 1, len(w) + 1):
            values = patterns.get(w[i:j])
            if values:
                for k, v in enumerate(values):
                    score[i + k] = max(score[i + k], v)
    return [p for p in range(left, len(word) - right + 1) if score[p + 1] % 2]


def holdable(word, points):
    """The points the walk can place: each past the consonants after the last."""
    kept, pos = [], 0
    for p in points:
        q = pos
        while q < len(word) and word[q].lower() not in VOWELS:
            q += 1
        if p > q:
            kept.append(p)
            pos = p
    return kept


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


def main():
    nlpquery, dictionary, pattern_file = sys.argv[1:4]
    if not os.path.exists(dictionary):
        print(f"{dictionary} is not built: skipped")
        return 77
    words = sys.argv[4:] or SAMPLES
    patterns, left, right = read_patterns(pattern_file)
    engine = engine_points(nlpquery, dictionary, words)
    failures = 0
    for word in words:
        wanted = holdable(word, liang(word, patterns, left, right))
        got = engine.get(word)
        if got != wanted:
            failures += 1
            print(f"{word}: patterns {liang(word, patterns, left, right)} (holdable {wanted}), engine {got}")
    print(f"{len(words) - failures} of {len(words)} words agree")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
