// The main analyser: stems and particles, verbs and endings, whole words,
// contracted pronouns, noun suffixes, compound nouns and guesses.
#pragma once
#include "korun.h"

namespace qvx::lex::ko {

// Fills the result record with every analysis its rules find; the answer as
// the entry's (73, 87, 62, or the look-up's code).
uint16_t NlpKoAnalyseWord(KoRun& run, const Text& word);

// Whether the text after the split is a particle sequence that fits the
// stem; its normalised form goes to `normalised`.
bool NlpKoParticleTail(const Text& word, size_t split, Text& normalised);
// 0 not a noun, 1 found as it stands, 2 found after a noun suffix was split
// off (`stem` is then cut before it and `suffix` holds it).
int NlpKoLookupNoun(KoRun& run, Text& stem, Text& suffix, bool& adverb, LookupHit& hit);
// Whether the word cut at the split (the whole word at 0) divides into nouns.
bool NlpKoCompoundNoun(KoRun& run, const Text& word, size_t split);
// Step 8's order: confirmed blocks (below 104) first, longer base forms
// first within each group; stable.
void NlpKoSortBlocks(KoResult& result);

}  // namespace qvx::lex::ko
