#!/usr/bin/env python3
"""Turns Debian's hunspell-ko word list (ko.dic) into dictc's lemma list of
Korean stems with the project's category tags (docs/korean-dictionary.md):
each entry's flag alias says what the word is; a verb or adjective, listed
in its dictionary form on -다, becomes its stem without 다.

  hunspell_ko.py KO.DIC OUTPUT

Only words of Hangul syllables are kept, at most nine of them (the
double-byte word form holds 36 codes); conjugated forms the list carries
for its own compounding, and words of flags the scheme does not name, are
left out. A stem listed under several tags keeps each once.

A noun that the list also carries as a verb on 하다 (생각 and 생각하다) is a
verb noun: it gets the derived-verb tag of that verb's kind as well (DTV,
DIV for intransitives), which the analyser's contracted-하 rules look for
(생각컨대, 발전키로).
"""
import sys
import unicodedata

# Flag alias -> tag of the Korean tag table. Nouns, pronouns and numerals,
# counters, adverbs; verbs and adjectives by their conjugation class.
NOUN, PRONOUN, BOUND, ADVERB = "NN", "NMN", "NXN", "AVA"
VERB, INTRANSITIVE, AUXILIARY, ADJECTIVE = "VTV", "VIV", "VXV", "AJJ"
TAGS = {
    "10": NOUN, "25": NOUN, "18": NOUN, "30": NOUN, "13": NOUN, "12": NOUN, "14": NOUN, "29": NOUN,
    "16": NOUN, "17": NOUN, "11": NOUN, "26": NOUN, "28": NOUN, "27": NOUN, "15": NOUN,
    "21": PRONOUN, "8": PRONOUN, "20": PRONOUN, "23": PRONOUN, "22": PRONOUN, "19": PRONOUN,
    "9": BOUND, "24": BOUND,
    "67": ADVERB, "31": ADVERB,
    "44": VERB, "65": VERB, "42": INTRANSITIVE, "43": INTRANSITIVE, "34": INTRANSITIVE,
    "35": INTRANSITIVE, "64": INTRANSITIVE, "37": INTRANSITIVE, "45": INTRANSITIVE, "50": INTRANSITIVE,
    "36": AUXILIARY, "38": AUXILIARY, "39": AUXILIARY, "40": AUXILIARY, "41": AUXILIARY,
    "49": ADJECTIVE, "47": ADJECTIVE, "46": ADJECTIVE, "48": ADJECTIVE, "51": ADJECTIVE,
    # irregular stems
    "57": "AJ_RBJ", "59": "AJ_RBJ", "56": "VI_RBV", "58": "VT_RBV",
    "55": "VT_RDV", "60": "VT_RSV", "61": "VI_RSV",
    "52": "VI_RRV", "53": "AJ_RRJ", "62": "AJ_RHJ", "63": "AJ_RHJ",
    "54": "VT_RUV", "33": "VT_RLV", "66": "AJ_RLJ",
}
# Verb and adjective stems ending in the final ㄹ drop it before ㄴ, ㅅ, ㅂ:
# they take the L-irregular tag of their kind.
L_IRREGULAR = {VERB: "VT_RLV", INTRANSITIVE: "VI_RLV", AUXILIARY: "VT_RLV", ADJECTIVE: "AJ_RLJ"}

# The derived-verb tag of a noun whose verb on 하 has this tag.
VERB_NOUN = {VERB: "DTV", INTRANSITIVE: "DIV"}

FINAL_L = 8  # ㄹ among the 28 finals (0: none)
MAX_SYLLABLES = 9


def hangul(word):
    return word and all(0xAC00 <= ord(c) <= 0xD7A3 for c in word)


def final_of(syllable):
    return (ord(syllable) - 0xAC00) % 28


def entry(line):
    """(stem, tag) of one line of the list, or None."""
    word, _, flag = line.rstrip("\n").partition("/")
    tag = TAGS.get(flag)
    word = unicodedata.normalize("NFC", word)
    if not tag or not hangul(word):
        return None
    if tag[0] == "V" or tag.startswith("AJ"):  # a verb or adjective on -다
        if len(word) < 2 or not word.endswith("다"):
            return None
        word = word[:-1]
        if tag in L_IRREGULAR and final_of(word[-1]) == FINAL_L:
            tag = L_IRREGULAR[tag]
    if len(word) > MAX_SYLLABLES:
        return None
    return word, tag


def verb_nouns(stems):
    """(noun, derived-verb tag) of every listed noun of two syllables or more
    whose verb on 하 is listed."""
    nouns = {stem for stem, tag in stems if tag == NOUN}
    out = set()
    for stem, tag in stems:
        # Nouns of one syllable are left out: 가, 보, 사 would turn every
        # 가하다-like rarity into a reading of the common verbs.
        if tag in VERB_NOUN and len(stem) >= 3 and stem.endswith("하") and stem[:-1] in nouns:
            out.add((stem[:-1], VERB_NOUN[tag]))
    return out


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__)
    seen = set()
    with open(argv[1], encoding="utf-8") as src:
        next(src, None)  # the word count
        for line in src:
            e = entry(line)
            if e:
                seen.add(e)
    seen |= verb_nouns(seen)
    with open(argv[2], "w", encoding="utf-8") as out:
        for stem, tag in sorted(seen):
            out.write("%s\t%s\n" % (stem, tag.lower()))
    print("%s: %d stems" % (argv[2], len(seen)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
