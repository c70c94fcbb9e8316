#!/usr/bin/env python3
"""The German lexicon's rules on tables of a few words, shaped as the npm packages shape them."""
import os
import sys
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


if __name__ == "__main__":
    unittest.main()
