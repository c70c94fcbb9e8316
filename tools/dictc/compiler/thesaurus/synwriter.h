// The writer of the synonym section (further section 4) from a thesaurus.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "qvx/dictc/dictc.h"

namespace qvx::dictc {

// The section for lemmas numbered from 1 in the order of `lemmaCodes`: a
// head of headBlocks blocks, then the record blocks.
bool buildSynonymSection(const std::vector<std::vector<uint8_t>>& lemmaCodes,
                         const std::vector<ThesaurusEntry>& thesaurus, uint32_t blockSize,
                         ThesaurusCounts& counts, std::vector<uint8_t>& out, uint16_t& headBlocks,
                         std::string& error);

}  // namespace qvx::dictc
