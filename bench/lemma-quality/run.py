#!/usr/bin/env python3
"""Scores the base forms of the compiled dictionaries on hand-written word lists, beside `hunspell -s`.

usage: run.py [--bin BUILD/bin] [--lists DIR] [--no-hunspell]

For each list (en.tsv with US.DIC and en_US, de.tsv with DEUTSCH.DIC and
de_DE) every form is asked of our engine (nlpquery, the way the book file
builder asks) and of Hunspell's stemmer. Recall: a right lemma is among the
answers. Precision: of the forms that got an answer, those with no wrong one.
Lemmas compare without case, with ß read as ss.
"""
import argparse
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
LANGUAGES = [("English", "en.tsv", "US.DIC", "en_US"), ("German", "de.tsv", "DEUTSCH.DIC", "de_DE")]


def fold(word):
    return word.casefold().replace("ß", "ss")


def read_list(path):
    pairs, seen = [], set()
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            form, lemmas = line.split("\t")
            if form in seen:
                continue
            seen.add(form)
            pairs.append((form, {fold(l) for l in lemmas.split("|")}))
    return pairs


def ask_engine(nlpquery, dictionary, forms):
    """form -> list of base forms (empty when the engine gives none)."""
    answers = {}
    start = time.monotonic()
    out = subprocess.run([nlpquery, "--dict", dictionary] + forms, capture_output=True, text=True).stdout
    seconds = time.monotonic() - start
    for line in out.splitlines():
        word, sep, rest = line.partition(": rc ")
        if not sep or word not in forms:
            continue
        fields = rest.split()
        answers[word] = fields[1:] if fields and fields[0] == "73" else []
    return answers, seconds


def ask_hunspell(language, forms):
    out = subprocess.run(["hunspell", "-i", "utf-8", "-s", "-d", language], input="\n".join(forms) + "\n",
                         capture_output=True, text=True).stdout
    answers, block = {}, []
    for line in out.splitlines() + [""]:
        if line:
            block.append(line)
            continue
        if block:
            word = block[0].split(" ")[0]
            answers[word] = [l.split(" ", 1)[1] for l in block if " " in l]
        block = []
    return answers


def score(pairs, answers):
    right = precise = answered = 0
    misses = []
    for form, good in pairs:
        got = {fold(a) for a in answers.get(form, [])}
        if got & good:
            right += 1
        if got:
            answered += 1
            precise += not (got - good)
        if not (got & good) or (got - good):
            misses.append(f"{form}: {' '.join(sorted(got)) or '-'} (want {'|'.join(sorted(good))})")
    n = len(pairs)
    return {"recall": 100.0 * right / n, "precision": 100.0 * precise / max(answered, 1),
            "answered": answered, "words": n, "misses": misses}


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--bin", default=os.path.join(HERE, "..", "..", "build", "bin"))
    ap.add_argument("--lists", default=HERE)
    ap.add_argument("--no-hunspell", action="store_true")
    ap.add_argument("--misses", action="store_true", help="list every form that is not right and precise")
    args = ap.parse_args()
    nlpquery = os.path.join(args.bin, "nlpquery")
    print("| language | words | analyser | recall | precision | answered |")
    print("|---|---|---|---|---|---|")
    for name, listName, dictName, hunspellName in LANGUAGES:
        pairs = read_list(os.path.join(args.lists, listName))
        forms = [f for f, _ in pairs]
        dictionary = os.path.join(args.bin, dictName)
        rows = []
        if os.path.exists(dictionary):
            answers, _ = ask_engine(nlpquery, dictionary, forms)
            rows.append(("ours (" + dictName + ")", score(pairs, answers)))
        else:
            print(f"{dictName} is not built: {name} skipped", file=sys.stderr)
        if not args.no_hunspell:
            rows.append(("hunspell -s " + hunspellName, score(pairs, ask_hunspell(hunspellName, forms))))
        for tool, s in rows:
            print(f"| {name} | {s['words']} | {tool} | {s['recall']:.1f} % | {s['precision']:.1f} % | "
                  f"{s['answered']} |")
            if args.misses:
                for m in s["misses"]:
                    print(f"    {tool}: {m}", file=sys.stderr)


if __name__ == "__main__":
    main()
