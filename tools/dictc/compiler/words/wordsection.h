// The writer of a dictionary's word section: front-coded word blocks with
// index points, and the tables the engine finds them by.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "qvx/dictc/dictc.h"

namespace qvx::dictc {

// One entry of the word blocks: a full form, or a stem (value = class + 1).
struct SectionWord {
  std::vector<uint8_t> codes;
  uint16_t value = 0;
};

// The small-letter sort key of a word (letter codes through the small map).
std::vector<uint8_t> sortKey(const std::vector<uint8_t>& codes);

struct WordSection {
  std::vector<uint8_t> tables;  // further section 6
  std::vector<uint8_t> blocks;  // the word blocks, right after it
};

// Builds the section for words already in sort order, the word blocks
// starting at file block firstBlock (the tables' size does not depend on it).
bool buildWordSection(const std::vector<SectionWord>& words, const CompileOptions& o,
                      uint32_t firstBlock, WordSection& out, std::string& error);

}  // namespace qvx::dictc
