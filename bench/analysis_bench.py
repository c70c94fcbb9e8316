#!/usr/bin/env python3
"""Words per second of the analysis (function 768) on a generated text.

Draws words from Debian's en_US word list, writes sentences of 6 to 14 of
them (lines of about 70 characters), and runs `lxtok --func 768` with the
generated US.DIC over it; the time of a run on a one-line text (context
start and dictionary activation) is taken off. Run by hand:

    python3 bench/analysis_bench.py [--bin build/bin] [--words 200000] [--seed 7]
"""
import argparse
import os
import random
import subprocess
import tempfile
import time

WORD_LIST = "/usr/share/hunspell/en_US.dic"


def words_of_list(path):
    with open(path, encoding="latin-1") as f:
        next(f)  # the count
        return [w.split("/")[0] for w in f if w[:1].isalpha() and "'" not in w]


def generate(words, count, seed):
    rng = random.Random(seed)
    lines, line, sentence, left = [], [], [], rng.randint(6, 14)
    for _ in range(count):
        sentence.append(rng.choice(words))
        left -= 1
        if left == 0:
            sentence[0] = sentence[0].capitalize()
            line.append(" ".join(sentence) + ".")
            sentence, left = [], rng.randint(6, 14)
        if sum(len(p) + 1 for p in line) > 70:
            lines.append(" ".join(line))
            line = []
    if sentence:
        line.append(" ".join(sentence) + ".")
    lines.append(" ".join(line))
    return "\n".join(lines) + "\n"


def timed(lxtok, dictionary, text_path):
    start = time.perf_counter()
    with open(os.devnull, "w") as null:
        subprocess.run([lxtok, "--func", "768", "--lang", "6011", "--cp", "850",
                        "--reply-size", "65536", "--dict", dictionary, text_path],
                       stdout=null, check=True)
    return time.perf_counter() - start


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--bin", default="build/bin")
    ap.add_argument("--words", type=int, default=200000)
    ap.add_argument("--seed", type=int, default=7)
    a = ap.parse_args()
    lxtok = os.path.join(a.bin, "lxtok")
    dictionary = os.path.join(a.bin, "US.DIC")
    text = generate(words_of_list(WORD_LIST), a.words, a.seed)
    with tempfile.TemporaryDirectory() as tmp:
        big = os.path.join(tmp, "text.txt")
        small = os.path.join(tmp, "one.txt")
        with open(big, "w", encoding="cp850", errors="replace") as f:
            f.write(text)
        with open(small, "w") as f:
            f.write("One line.\n")
        base = min(timed(lxtok, dictionary, small) for _ in range(3))
        total = timed(lxtok, dictionary, big)
    seconds = max(total - base, 1e-9)
    print(f"words {a.words}  seconds {seconds:.2f} (start-up {base:.2f} taken off)  "
          f"words per second {a.words / seconds:,.0f}")


if __name__ == "__main__":
    main()
