#!/usr/bin/env python3
"""Scores the base forms of the compiled dictionaries on hand-judged word lists, beside `hunspell -s` and wink-lemmatizer.

usage: run.py [--bin BUILD/bin] [--lists DIR] [--no-hunspell] [--wink DIR] [--misses]

Lists (form<TAB>lemma[|lemma...]): en.tsv and de.tsv (varied forms),
en-common.tsv and de-common.tsv (the commonest forms of running text),
each asked as written and again in capitals, as the book file builder
sends them; en-prose.tsv judges the words of real prose, a few thousand
running words from Debian's GPL-3 text (/usr/share/common-licenses), asked
through function 768 the way text analysis delivers them (sentence begins
included) and scored per running word.

Our engine answers through nlpquery (function 17) and lxtok (768);
Hunspell's stemmer through `hunspell -s`; wink-lemmatizer (npm, English
only; --wink names the folder that holds its node_modules) through its
noun, verb and adjective lemmatizers, whose answers that differ from the
word are taken together (the word itself when none does). Recall: a right
lemma is among the answers. Precision: of the forms that got an answer,
those with no wrong one. Lemmas compare without case, with ß read as ss.
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
LANGUAGES = [("English", ["en.tsv", "en-common.tsv"], "US.DIC", "en_US"),
             ("German", ["de.tsv", "de-common.tsv"], "DEUTSCH.DIC", "de_DE")]
PROSE = ("English", "en-prose.tsv", "/usr/share/common-licenses/GPL-3", 3000, "US.DIC", "en_US", 6011)
WORD = re.compile(r"[A-Za-z]+(?:'[A-Za-z]+)?")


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
    # The lines between the activation and the deactivation answer the words
    # (a word may read like a step: "end").
    for line in out.splitlines()[1:-2]:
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


def capitals(word):
    """The word in capitals as the book file builder sends it; ß has no capital of its own."""
    return "".join(c if c == "ß" else c.upper() for c in word)


def ask_wink(folder, forms):
    """wink-lemmatizer's noun, verb and adjective lemmas of each form."""
    script = ("const l = require(process.argv[1]); const out = {};"
              "for (const w of require('fs').readFileSync(0, 'utf8').split('\\n').filter(Boolean)) {"
              " const s = w.toLowerCase(); const got = new Set([l.noun(s), l.verb(s), l.adjective(s)]);"
              " got.delete(s); out[w] = got.size ? [...got] : [s]; }"
              "console.log(JSON.stringify(out));")
    module = os.path.join(folder, "node_modules", "wink-lemmatizer")
    done = subprocess.run(["node", "-e", script, module], input="\n".join(forms) + "\n", capture_output=True,
                          text=True)
    if done.returncode != 0:
        print("wink-lemmatizer: " + done.stderr.strip(), file=sys.stderr)
        return None
    import json
    return json.loads(done.stdout)


def prose_words(path, count):
    """The first `count` words of the text, and the text up to the last of them."""
    text = open(path, encoding="utf-8").read()
    words = list(WORD.finditer(text))[:count]
    return [m.group(0) for m in words], text[:words[-1].end()] if words else ""


def ask_analysis(lxtok, dictionary, language, text):
    """Function 768 on the text: (word, base forms) per word, in text order."""
    with tempfile.NamedTemporaryFile("w", encoding="cp850", suffix=".txt", delete=False) as f:
        f.write(text)
    try:
        out = subprocess.run([lxtok, "--func", "768", "--cp", "850", "--lang", str(language), "--path",
                              os.path.dirname(dictionary), "--dict", os.path.basename(dictionary), f.name],
                             capture_output=True, text=True, encoding="cp850").stdout
    finally:
        os.unlink(f.name)
    tokens = []
    for line in out.splitlines():
        m = re.match(r'9 \S+ \S+ \S+ "([^"]*)"', line)
        if m and WORD.fullmatch(m.group(1)):
            tokens.append((m.group(1), re.findall(r'4006="([^"]*)"', line)))
    return tokens


def score_running(gold, tokens):
    """Scores answers per running word; `tokens` pairs each word with its answers."""
    pairs, answers = [], {}
    for i, (word, got) in enumerate(tokens):
        key = f"{word}#{i}"
        pairs.append((key, gold.get(word.lower(), {fold(word)})))
        answers[key] = got
    return score(pairs, answers)


def print_row(name, listName, case, tool, s, misses):
    print(f"| {name} | {listName} | {case} | {s['words']} | {tool} | {s['recall']:.1f} % | "
          f"{s['precision']:.1f} % | {s['answered']} |")
    if misses:
        for m in s["misses"]:
            print(f"    {listName} {case} {tool}: {m}", file=sys.stderr)


def run_lists(args, nlpquery):
    for name, listNames, dictName, hunspellName in LANGUAGES:
        dictionary = os.path.join(args.bin, dictName)
        if not os.path.exists(dictionary):
            print(f"{dictName} is not built: {name} skipped", file=sys.stderr)
            continue
        for listName in listNames:
            written = read_list(os.path.join(args.lists, listName))
            for case in ("as written", "capitals"):
                pairs = written if case == "as written" else [(capitals(f), g) for f, g in written]
                forms = [f for f, _ in pairs]
                rows = [("ours (" + dictName + ")", score(pairs, ask_engine(nlpquery, dictionary, forms)[0]))]
                if not args.no_hunspell:
                    rows.append(("hunspell -s " + hunspellName, score(pairs, ask_hunspell(hunspellName, forms))))
                if args.wink and name == "English":
                    wink = ask_wink(args.wink, forms)
                    if wink is not None:
                        rows.append(("wink-lemmatizer", score(pairs, wink)))
                for tool, s in rows:
                    print_row(name, listName, case, tool, s, args.misses)


def run_prose(args):
    name, listName, source, count, dictName, hunspellName, language = PROSE
    dictionary = os.path.join(args.bin, dictName)
    if not os.path.exists(source) or not os.path.exists(dictionary):
        print(f"{source} or {dictName} is missing: prose skipped", file=sys.stderr)
        return
    gold = dict(read_list(os.path.join(args.lists, listName)))
    words, text = prose_words(source, count)
    tokens = ask_analysis(os.path.join(args.bin, "lxtok"), dictionary, language, text)
    case = f"768, {len(tokens)} running words"
    print_row(name, listName, case, "ours (" + dictName + ")", score_running(gold, tokens), args.misses)
    if not args.no_hunspell:
        stems = ask_hunspell(hunspellName, sorted(set(words)))
        print_row(name, listName, case, "hunspell -s " + hunspellName,
                  score_running(gold, [(w, stems.get(w, [])) for w in words]), args.misses)
    if args.wink:
        wink = ask_wink(args.wink, sorted(set(words)))
        if wink is not None:
            print_row(name, listName, case, "wink-lemmatizer",
                      score_running(gold, [(w, wink.get(w, [])) for w in words]), args.misses)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--bin", default=os.path.join(HERE, "..", "..", "build", "bin"))
    ap.add_argument("--lists", default=HERE)
    ap.add_argument("--no-hunspell", action="store_true")
    ap.add_argument("--wink", help="folder whose node_modules holds wink-lemmatizer (npm install wink-lemmatizer)")
    ap.add_argument("--misses", action="store_true", help="list every form that is not right and precise")
    args = ap.parse_args()
    nlpquery = os.path.join(args.bin, "nlpquery")
    print("| language | list | asked | words | analyser | recall | precision | answered |")
    print("|---|---|---|---|---|---|---|---|")
    run_lists(args, nlpquery)
    run_prose(args)


if __name__ == "__main__":
    main()
