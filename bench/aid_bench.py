#!/usr/bin/env python3
"""Spelling-aid time per misspelt word on the generated US.DIC.

Draws words of 4 to 12 letters from Debian's en_US Hunspell word list
(seeded), misspells each by one edit (two neighbours swapped, a letter
changed, dropped or doubled), asks `nlpquery --aid` for all of them in one
context and prints the time per word (the run without words, activation and
context only, is subtracted) and how often the original word came first or
among the candidates. Run by hand:

    python3 bench/aid_bench.py [--bin build/bin] [--words 2000] [--seed 7]
"""
import argparse
import random
import subprocess
import sys
import time
from pathlib import Path

WORDS = Path("/usr/share/hunspell/en_US.dic")


def pick_words(count, rng):
    lines = WORDS.read_text(encoding="utf-8", errors="replace").splitlines()[1:]
    words = sorted({l.split("/")[0] for l in lines
                    if l.split("/")[0].isascii() and l.split("/")[0].isalpha()
                    and l.split("/")[0].islower() and 4 <= len(l.split("/")[0]) <= 12})
    return rng.sample(words, min(count, len(words)))


def misspell(word, rng):
    i = rng.randrange(1, len(word) - 1)
    kind = rng.randrange(4)
    if kind == 0:
        return word[:i] + word[i + 1] + word[i] + word[i + 2:]
    if kind == 1:
        return word[:i] + rng.choice("abcdefghijklmnopqrstuvwxyz".replace(word[i], "")) + word[i + 1:]
    if kind == 2:
        return word[:i] + word[i + 1:]
    return word[:i] + word[i] + word[i:]


def run(nlpquery, dictionary, words):
    start = time.perf_counter()
    out = subprocess.run([nlpquery, "--dict", dictionary, "--aid", *words],
                         check=True, capture_output=True, text=True).stdout
    return time.perf_counter() - start, out


def candidates(out):
    """The first group's candidates of every word, in order."""
    found, current = [], None
    for line in out.splitlines():
        if line.startswith("aid "):
            current = []
            found.append(current)
        elif line.startswith("  token ") and current is not None and not current:
            current.extend(line.split(":", 1)[1].split())
    return found


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--bin", default="build/bin")
    p.add_argument("--words", type=int, default=2000)
    p.add_argument("--seed", type=int, default=7)
    a = p.parse_args()
    nlpquery = str(Path(a.bin) / "nlpquery")
    dictionary = str(Path(a.bin) / "US.DIC")
    if not Path(dictionary).exists() or not WORDS.exists():
        sys.exit("needs %s and %s" % (dictionary, WORDS))
    rng = random.Random(a.seed)
    originals = pick_words(a.words, rng)
    typos = [misspell(w, rng) for w in originals]
    base, _ = run(nlpquery, dictionary, [])
    total, out = run(nlpquery, dictionary, typos)
    lists = candidates(out)
    first = sum(1 for w, c in zip(originals, lists) if c and c[0] == w)
    listed = sum(1 for w, c in zip(originals, lists) if w in c)
    n = len(typos)
    print("words %d  aid %.3f ms/word  (run %.2f s, start-up %.2f s)"
          % (n, 1000 * (total - base) / n, total, base))
    print("original first %.1f %%  listed %.1f %%" % (100 * first / n, 100 * listed / n))


if __name__ == "__main__":
    main()
