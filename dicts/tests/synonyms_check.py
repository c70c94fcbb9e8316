#!/usr/bin/env python3
"""Checks a few head words of the installed thesaurus against what function 5
answers on the compiled dictionary (nlpquery --syn), reading the thesaurus
with a parser of its own: per head word, the senses in order, each with its
part of speech and its plain synonyms (relations such as generic terms and
antonyms are no synonyms; qualifiers in parentheses are dropped)."""
import re
import subprocess
import sys

POS = {"noun": 1, "verb": 2, "adj": 3, "adv": 4}
PLAIN = re.compile(r"^[A-Za-z][A-Za-z' -]*$")


def senses(path, heads):
    found = {h: [] for h in heads}
    with open(path, encoding="utf-8") as f:
        encoding = f.readline().strip()
        assert encoding == "UTF-8", encoding
        while True:
            line = f.readline()
            if not line:
                break
            word, count = line.rstrip("\n").rsplit("|", 1)
            for _ in range(int(count)):
                fields = f.readline().rstrip("\n").split("|")
                if word.lower() in found:
                    found[word.lower()].append((POS.get(fields[0].strip("()"), 5), fields[1:]))
    return found


def expected(head, head_senses):
    """(part of speech, synonym) pairs in stored order, each synonym once."""
    pairs, seen = [], set()
    for pos, items in head_senses:
        for item in items:
            if re.search(r"\((generic|related|similar) term\)|\(antonym\)", item):
                continue
            text = re.sub(r"\([^)]*\)", "", item)
            text = " ".join(text.split())
            if not text or text.lower() == head or text in seen:
                continue
            seen.add(text)
            pairs.append((pos, text))
    return pairs


def answered(nlpquery, dictionary, head):
    out = subprocess.run([nlpquery, "--dict", dictionary, "--syn", head], check=True,
                         capture_output=True, text=True).stdout.splitlines()
    pairs, pos = [], None
    for line in out:
        if line.startswith("  2 pos "):
            pos = int(line.split()[2])
        elif line.startswith("  7 "):
            pairs.append((pos, line[4:]))
    return pairs


def main():
    nlpquery, dictionary, thesaurus = sys.argv[1:4]
    heads = ["big", "car", "happy", "quick", "house"]
    failed = False
    for head, head_senses in senses(thesaurus, heads).items():
        want = [p for p in expected(head, head_senses) if PLAIN.match(p[1])]
        got = [p for p in answered(nlpquery, dictionary, head) if PLAIN.match(p[1])]
        if not want:
            print(f"{head}: the thesaurus gives no plain synonyms")
            failed = True
        elif got != want:
            print(f"{head}: expected {want}\n  got {got}")
            failed = True
        else:
            print(f"{head}: {len(got)} synonyms agree")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
