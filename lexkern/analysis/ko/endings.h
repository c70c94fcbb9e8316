// Verbal endings and stems: the ending candidates at a split, the stem forms
// behind pre-final endings, and the ending analyser that checks a stem form
// against the dictionaries (derived verbs and irregular stems included).
#pragma once
#include "korun.h"

namespace qvx::lex::ko {

// An ending candidate and the stem text that goes with it.
struct KoCandidate {
  Text stem;
  Text ending;
};
// A stem form with the pre-final endings taken off it, in word order.
struct KoStemForm {
  Text stem;
  Text preFinal;
};
// A base form the ending analyser found: the suffix of a derived verb when the
// base form is its noun part, and the hit that confirmed it.
struct KoBase {
  Text base;
  Text suffix;
  LookupHit hit;
  bool hasHit;
};

// Ending candidates at a split (0 at the start of the word), at most
// `capacity`.
int NlpKoFindEndings(const Text& word, size_t split, KoCandidate* out, int capacity);
// The stem forms of a stem part (the stem as written first), at most `capacity`.
int NlpKoRestoreStems(const Text& stem, KoStemForm* out, int capacity);
// The base forms of a stem form before an ending, at most `capacity`.
int NlpKoAnalyseEndings(KoRun& run, const Text& stem, const Text& ending, KoBase* out, int capacity);
// The compound-verb fallback (negation + verb, noun + verb).
int NlpKoEndingFallback(KoRun& run, const Text& stem, const Text& ending, KoBase* out, int capacity);
// An auxiliary verb at the end of a stem form: the main verb's stem form and
// its connective ending, and the auxiliary; false when none.
bool NlpKoAuxiliaryVerb(const Text& stemForm, Text& ending, Text& stem, Text& auxiliary);
// The ending as stored: its first character spelled as a full syllable.
Text NlpKoSpellEnding(const Text& ending);
// Whether a tail fits the copula after a noun ending in a vowel.
bool NlpKoCopulaTail(const Text& tail);

}  // namespace qvx::lex::ko
