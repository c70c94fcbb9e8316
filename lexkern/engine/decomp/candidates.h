// Part candidates of the decomposition search.
#pragma once
#include <cstddef>
#include <cstdint>

#include "search.h"

namespace qvx::lex::engine {

struct PartCandidate {
  uint8_t length = 0;
  uint8_t type = 0;
  uint8_t slot = 0;
  uint16_t flags = 0;
  // The dictionary spells the word with a capital first (a German noun):
  // as a last part it makes the compound one, written with a capital.
  bool closing = false;
};

// The type of a part of `length` letters with compound flags `flags`.
uint8_t partType(size_t length, uint16_t flags);

// The dictionary words of language kind `kind` that begin `tail` (letter
// codes, compared in small letters), longest first, each dictionary in list
// order; at most kDecompCandidates into `out`: their count.
int collectCandidates(Engine& e, uint8_t kind, const uint8_t* tail, size_t tailLength, PartCandidate* out);

}  // namespace qvx::lex::engine
