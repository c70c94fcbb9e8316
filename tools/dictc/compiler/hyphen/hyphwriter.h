// The writer of the hyphenation sections (gaps and kinds).
#pragma once
#include <string>
#include <vector>

#include "qvx/dictc/dictc.h"

namespace qvx::dictc {

// What the gap section is made from besides the word entries.
struct HyphenInput {
  const HyphenPatterns* patterns = nullptr;
  const std::map<uint8_t, std::vector<uint8_t>>& endings;
  const std::vector<std::string>& exceptions;
  uint8_t content = 0;  // the language index: the letter classes of the engine's walk
};

// Section 7 for the word entries in their order (entry i is word number i):
// false with a message when it cannot be written or the engine's reader
// does not read back what was written.
bool buildHyphenSection(const std::vector<const std::vector<uint8_t>*>& entries, const HyphenInput& in,
                        uint32_t blockSize, HyphenCounts& counts, std::vector<uint8_t>& section,
                        std::string& error);
// Section 9: the kinds of the points of the words given.
bool buildKindSection(const std::vector<const std::vector<uint8_t>*>& entries,
                      const std::vector<std::pair<std::string, std::vector<uint8_t>>>& kinds,
                      std::vector<uint8_t>& section, std::string& error);

}  // namespace qvx::dictc
