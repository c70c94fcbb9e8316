// Searches of the Korean analyser's fixed tables: particles, endings,
// contracted pronouns and the short lists.
#pragma once
#include "kotext.h"
#include "tables_data.h"

namespace qvx::lex::ko {

enum class KoTable { Particles = 1, Endings = 2 };

// Halving search of the whole table; the entry's index, or -1. A text longer
// than the table's field is in no entry.
int NlpKoFindEnding(const Text& text, KoTable table);
inline bool isParticle(const Text& t) { return NlpKoFindEnding(t, KoTable::Particles) >= 0; }
inline bool isEnding(const Text& t) { return NlpKoFindEnding(t, KoTable::Endings) >= 0; }

// Halving search of the contracted pronouns; on a hit the pronoun and its
// particle, and the row's index; else -1.
int NlpKoPronounContraction(const Text& word, Text& pronoun, Text& particle);

// Whether a text is one of a list, or begins with one of its items.
bool inList(const KoWordList& list, const Text& text);
bool startsWithOneOf(const KoWordList& list, const Text& text);

}  // namespace qvx::lex::ko
