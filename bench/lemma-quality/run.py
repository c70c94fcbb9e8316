#!/usr/bin/env python3
"""Scores the base forms of the compiled dictionaries on hand-judged word lists, beside `hunspell -s` and wink-lemmatizer.

usage: run.py [--bin BUILD/bin] [--lists DIR] [--no-hunspell] [--wink DIR] [--misses]

Lists (form<TAB>lemma[|lemma...]): en.tsv and de.tsv (varied forms),
en-common.tsv and de-common.tsv (the commonest forms of running text),
each asked as written and again in capitals, as the book file builder
sends them; en-prose.tsv and de-prose.tsv judge the words of real prose, a
few thousand running words of texts Debian installs (English: the GPL-3 in
/usr/share/common-licenses; German: GnuPG's German help and the start of
Vim's German tutor), asked through function 768 the way text analysis
delivers them (sentence begins and headings included) and scored per
running word; a prose list's "-" marks a word left out of the score.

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
WORD = re.compile(r"[^\W\d_]+(?:'[^\W\d_]+)?")


def text_lines(path):
    return open(path, encoding="utf-8").read()


def help_lines(path):
    """A GnuPG help file's text: its lines without comments and keys."""
    return "\n".join(l for l in text_lines(path).splitlines() if not l.startswith(("#", ".")))


# language, list, [(reader, source, words)], dictionary, Hunspell pair, language id
PROSE = [("English", "en-prose.tsv", [(text_lines, "/usr/share/common-licenses/GPL-3", 3000)], "US.DIC", "en_US",
          6011),
         ("German", "de-prose.tsv", [(help_lines, "/usr/share/gnupg/help.de.txt", 3000),
                                     (text_lines, "/usr/share/vim/vim90/tutor/tutor.de.utf-8", 2000)],
          "DEUTSCH.DIC", "de_DE", 4841)]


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


def prose_words(sources):
    """The first words of each source (up to its count), and the texts up to the last of them."""
    words, texts = [], []
    for reader, path, count in sources:
        text = reader(path)
        found = list(WORD.finditer(text))[:count]
        words += [m.group(0) for m in found]
        texts.append(text[:found[-1].end()] if found else "")
    return words, "\n\n".join(texts)


def unescape(text):
    """lxtok writes the bytes of a base form above 127 as \\xNN, in the code page (850)."""
    return re.sub(r"\\x([0-9A-Fa-f]{2})", lambda m: bytes([int(m.group(1), 16)]).decode("cp850"), text)


def ask_analysis(lxtok, dictionary, language, text):
    """Function 768 on the text: (word, base forms) per word, in text order."""
    with tempfile.NamedTemporaryFile("w", encoding="cp850", errors="replace", suffix=".txt", delete=False) as f:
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
            tokens.append((m.group(1), [unescape(a) for a in re.findall(r'4006="([^"]*)"', line)]))
    return tokens


def judged(gold, word):
    """The judged lemmas of a running word: as the text writes it, else in small letters, else itself."""
    return gold.get(word, gold.get(word.lower(), {fold(word)}))


def score_running(gold, tokens):
    """Scores answers per running word; `tokens` pairs each word with its answers."""
    pairs, answers = [], {}
    for i, (word, got) in enumerate(tokens):
        good = judged(gold, word)
        if good == {"-"}:
            continue
        key = f"{word}#{i}"
        pairs.append((key, good))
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
    for name, listName, sources, dictName, hunspellName, language in PROSE:
        dictionary = os.path.join(args.bin, dictName)
        missing = [path for _, path, _ in sources if not os.path.exists(path)]
        if missing or not os.path.exists(dictionary):
            print(f"{' '.join(missing) or dictName} missing: {name} prose skipped", file=sys.stderr)
            continue
        gold = dict(read_list(os.path.join(args.lists, listName)))
        words, text = prose_words(sources)
        tokens = ask_analysis(os.path.join(args.bin, "lxtok"), dictionary, language, text)
        case = f"768, {len(tokens)} running words"
        print_row(name, listName, case, "ours (" + dictName + ")", score_running(gold, tokens), args.misses)
        if not args.no_hunspell:
            stems = ask_hunspell(hunspellName, sorted(set(words)))
            print_row(name, listName, case, "hunspell -s " + hunspellName,
                      score_running(gold, [(w, stems.get(w, [])) for w in words]), args.misses)
        if args.wink and name == "English":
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
