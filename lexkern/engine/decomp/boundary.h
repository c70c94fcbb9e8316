// The boundary check and the retry condition of the decomposition search.
#pragma once
#include <cstddef>
#include <cstdint>

#include "search.h"

namespace qvx::lex::engine {

// A decomposition as the checks see it: the word and its parts so far.
struct BoundaryView {
  const uint8_t* word;
  size_t length;
  uint8_t kind;
  uint8_t kindClass;
  const DecompPart* parts;
};

// The mark of the boundary before part k (k at least 1): 0 none, 1 a
// boundary the language does not allow, 2 two one-letter parts in a row.
uint8_t boundaryMark(const BoundaryView& v, int k);

// Whether level k, whose part starts at p, is tried again with its part one
// letter earlier (the letter before the boundary belonging to both parts).
bool retryAllowed(const BoundaryView& v, size_t p, int k);

// Whether a part (letters start to start + length of the word) has one
// group of vowels: a single syllable.
bool singleSyllable(const uint8_t* word, size_t start, size_t length);

}  // namespace qvx::lex::engine
