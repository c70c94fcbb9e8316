#!/usr/bin/env python3
"""The German lexicon's rules on tables of a few words, shaped as the npm packages shape them."""
import collections
import io
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import german_lexicon as g  # noqa: E402

WORDS = {
    # The package's table of Tag has no dative plural.
    "Tag": {"NOM": {"SIN": "Tag", "PLU": "Tage"}, "AKK": {"SIN": "Tag", "PLU": "Tage"},
            "DAT": {"SIN": "Tage", "PLU": "Tags"}, "GEN": {"SIN": "Tages", "PLU": "Tage"}, "G": "M"},
    "Rubel": {"NOM": {"SIN": "Rubel", "PLU": "Rubel"}, "G": "M"},
    "Stunde": {"NOM": {"SIN": "Stunde", "PLU": "Stunden"}, "G": "F"},
    "Stunden": {"NOM": {"SIN": "Stunden"}, "GEN": {"SIN": "Stundens"}, "G": "N"},
    "Leben": {"NOM": {"SIN": "Leben", "PLU": "Leben"}, "GEN": {"SIN": "Lebens"}, "G": "N"},
}
VERBS = {
    "stunden": {"INF": "stunden", "PRÄ": {"S": {"1": "stunde", "3": "stundet"}}},
    "leben": {"INF": "leben", "PRÄ": {"S": {"1": "lebe", "3": "lebt"}}},
    "einen": {"INF": "einen", "PRÄ": {"S": {"1": "eine", "3": "eint"}}},
}
ADJECTIVES = {"erst": {"NOM": {"DEF": {"M": "erste", "P": "ersten"}}}}


def lexicon():
    lex, participles = g.Lexicon(), {}
    g.nouns(lex, WORDS)
    g.verbs(lex, VERBS, participles)
    g.adjectives(lex, ADJECTIVES, participles)
    g.nominalised_adjectives(lex)
    g.nominalised_infinitives(lex)
    g.function_words(lex)
    return lex.entries


def lemmas_of(entries, form):
    return sorted(lemma for (lemma, _), forms in entries.items() if form in forms)


class GermanLexicon(unittest.TestCase):
    def test_forms_go_to_the_lemmas_that_text_means(self):
        entries = lexicon()
        for form, lemmas in [
            ("Tagen", ["Tag"]),          # the dative plural the table lacks
            ("Rubeln", []),              # a plural that is its singular gets none
            ("Stunden", ["Stunde"]),     # not also the infinitive written as a noun
            ("Stundens", ["stunden"]),   # whose own forms stay the verb's
            ("Leben", ["Leben"]),        # a nominalised infinitive no other noun spells stays
            ("erste", ["erster"]),       # the ordinal's, not its stem's
            ("ersten", ["erster"]),
            ("eine", ["ein"]),           # the article's, not the rare verb's
            ("einen", ["ein", "einen"]),  # the verb's own lemma stays a word
            ("etwas", ["etwas"]),
        ]:
            with self.subTest(form=form):
                self.assertEqual(lemmas_of(entries, form), lemmas)
        self.assertIn(("erst", "adj"), entries)  # the stem stays a word of its own


def readings(entries, base_only, spelling):
    """The lemmas a spelling reads as: their forms, and their own spelling unless base-only."""
    return sorted(lemma for key, forms in entries.items() for lemma in [key[0]]
                  if spelling in (forms[1:] if key in base_only else forms))


class CommonReadings(unittest.TestCase):
    """Words whose letters in capitals are forms of several lemmas keep the
    readings running text gives them, counted where their case is their own."""

    def test_running_text_counts_words_whose_case_is_their_own(self):
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "sprueche"), "w", encoding="utf-8") as f:
                f.write("Bäume wachsen, wo die Bäume stehen. Frage nicht\n"
                        "die Bäume, frage: Wer fragt? \u201eFrage\u201c\n%\nFrage die Bäume\n")
            os.symlink("sprueche", os.path.join(folder, "sprueche.u8"))  # the same file again
            with open(os.path.join(folder, "sprueche.dat"), "wb") as f:
                f.write(b"Frage Frage Frage\x00")
            counts = g.running_counts(folder)
        self.assertEqual(counts["Bäume"], 3)  # not the line's first word
        self.assertEqual(counts["Frage"], 0)  # each stands first in its line, sentence or quote
        self.assertEqual(counts["frage"], 1)  # after a comma
        self.assertEqual(counts["Wer"], 0)    # after a colon
        self.assertEqual(counts["fragt"], 1)
        self.assertEqual(counts["wachsen"], 1)

    def lexicon(self, table):
        lex = g.Lexicon()
        for (lemma, category), forms in table.items():
            lex.add(lemma, category, forms)
        return lex

    def test_the_common_reading_stays_and_the_rare_one_goes(self):
        lex = self.lexicon({
            ("Baum", "noun"): ["Bäume", "Bäumen"], ("bäumen", "verb"): ["bäume", "bäumt"],
            ("haben", "verb"): ["habe", "hat"], ("Habe", "noun"): [],
            ("machen", "verb"): ["macht", "mache"], ("Macht", "noun"): ["Mächte"],
            ("denken", "verb"): ["dachte", "denkt"], ("dachen", "verb"): ["dachte", "dacht"],
            ("Kuss", "noun"): ["Küsse"], ("küssen", "verb"): ["küsse"],
            ("Gatter", "noun"): ["Gattern"], ("gattern", "verb"): ["gatter"],
        })
        counts = collections.Counter({"Baum": 70, "Bäume": 16, "Bäumen": 5, "habe": 400, "hat": 500, "Habe": 3,
                                      "macht": 421, "Macht": 103, "mache": 30, "denkt": 50, "dachte": 19,
                                      "Küsse": 1, "küsse": 1})
        self.assertEqual(g.common_readings(lex, counts), 5)
        for spelling, lemmas in [
            ("Bäume", ["Baum"]), ("bäume", ["Baum"]),   # a spelling left with no reading reads as the common one
            ("bäumen", ["Baum"]), ("bäumt", ["bäumen"]),  # the rare verb keeps its other forms
            ("Habe", ["haben"]), ("habe", ["haben"]),
            ("Macht", ["machen"]), ("Mächte", ["Macht"]),  # the noun stays the base form of its plural
            ("dachte", ["denken"]), ("dacht", ["dachen"]),  # same spelling: the commoner lemma's
            ("Küsse", ["Kuss"]), ("küsse", ["küssen"]),      # as often as each other: both stay
            ("Gatter", ["Gatter"]), ("gatter", ["gattern"]),  # running text never has them: both stay
        ]:
            with self.subTest(spelling=spelling):
                self.assertEqual(readings(lex.entries, lex.base_only, spelling), lemmas)
        self.assertNotIn(("Habe", "noun"), lex.entries)  # nothing of its own left
        out = io.StringIO()
        lex.write(out)
        self.assertIn("!Macht\tnoun\tMächte\n", out.getvalue())
        self.assertIn("!bäumen\tverb\tbäumt\n", out.getvalue())


if __name__ == "__main__":
    unittest.main()
