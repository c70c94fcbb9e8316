#!/usr/bin/env python3
"""Base forms of the compiled dictionaries, asked in small letters (as text writes the word) and in capitals (as the book file builder sends it): both must give the table's base forms.

usage: casetable.py NLPQUERY BIN-FOLDER
Base forms compare without case, with ß read as ss. A dictionary that was not
built is skipped; with neither built the test answers 77 (skipped).
"""
import subprocess
import sys

# word as text writes it -> its base forms. The English rows are the
# look-alikes and lost words the affix data made (only of on, things of the,
# fittings lost with fitting), the German ones function words Hunspell's data
# takes of shorter stems (das of da, wenn of wen, etwas of etwa, oben of ob),
# ordinals the adjective table also gives their stems (erste of erst) and
# article and pronoun forms a rare verb shares (eine of einen, meine of meinen).
TABLE = {
    "US.DIC": {
        "things": "thing", "thing": "thing", "only": "only", "give": "give", "five": "five", "yes": "yes",
        "path": "path", "us": "us", "hers": "hers", "is": "be", "fed": "feed", "best": "best good well",
        "writing": "write writing", "reading": "read reading", "corner": "corner", "morning": "morning",
        "bakers": "baker", "drivers": "driver", "customers": "customer", "finally": "finally",
        "taking": "take taking", "does": "do doe", "his": "his", "fittings": "fitting", "mappings": "mapping",
        "toppings": "topping", "rungs": "rung", "wrappings": "wrapping", "clippings": "clipping",
        "dryers": "dryer", "cloves": "clove", "went": "go", "children": "child", "stopped": "stop",
        "happier": "happy", "women": "woman",
    },
    "DEUTSCH.DIC": {
        "das": "der", "den": "der", "wenn": "wenn", "denn": "denn", "dieser": "dieser", "diese": "dieser",
        "seit": "seit", "ihnen": "sie", "mir": "ich", "bereits": "bereits", "Häuser": "Haus",
        "Mütter": "Mutter", "Straßen": "Straße", "gingen": "gehen", "erste": "erster", "ersten": "erster",
        "zweite": "zweiter", "letzten": "letzter", "eine": "ein", "meine": "mein", "etwas": "etwas",
        "nichts": "nichts", "oben": "oben", "darin": "darin",
    },
}
# Where the letters of a word in capitals are forms of lemmas of very
# different frequency in German running text, the common lemma's reading
# (BÄUME is Bäume, not also the verb bäumen; SUCHT sucht, not also the noun
# Sucht); the rare noun keeps its other forms (Mächte). Asked when the
# lexicon was made with running text (it then has lemmas marked "!").
COMMON_READINGS = {
    "Bäume": "Baum", "habe": "haben", "soll": "sollen", "Frage": "Frage", "dachte": "denken",
    "sucht": "suchen", "tritt": "treten", "Mächte": "Macht", "Ende": "Ende", "Tagen": "Tag",
}


def made_with_running_text(folder):
    import os
    lexicon = os.path.join(folder, "..", "dicts", "german-lexicon.txt")
    if not os.path.exists(lexicon):
        return False
    with open(lexicon, encoding="utf-8") as f:
        return any(line.startswith("!") for line in f)


def fold(word):
    return word.casefold().replace("ß", "ss")


def capitals(word):
    return "".join(c if c == "ß" else c.upper() for c in word)


def base_forms(nlpquery, dictionary, words):
    out = subprocess.run([nlpquery, "--dict", dictionary] + words, capture_output=True, text=True).stdout
    answers = {}
    for line in out.splitlines()[1:-2]:  # between activation and deactivation
        word, _, rest = line.partition(": rc ")
        fields = rest.split()
        answers[word] = sorted({fold(f) for f in fields[1:]}) if fields[:1] == ["73"] else ["rc " + rest]
    return answers


def main(nlpquery, folder):
    import os
    checked, wrong = 0, []
    if made_with_running_text(folder):
        TABLE["DEUTSCH.DIC"].update(COMMON_READINGS)
    for name, table in TABLE.items():
        dictionary = os.path.join(folder, name)
        if not os.path.exists(dictionary):
            continue
        words = list(table) + [capitals(w) for w in table]
        answers = base_forms(nlpquery, dictionary, words)
        for word, expected in table.items():
            want = sorted({fold(f) for f in expected.split()})
            for asked in (word, capitals(word)):
                checked += 1
                if answers.get(asked) != want:
                    wrong.append(f"{name} {asked}: {' '.join(answers.get(asked, ['-']))} (want {' '.join(want)})")
    if not checked:
        print("no dictionary built")
        return 77
    for line in wrong:
        print(line)
    print(f"{checked - len(wrong)} of {checked} right")
    return 1 if wrong else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2]))
