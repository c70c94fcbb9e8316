// The compiler's writer of the morphology sections: lemma records with the
// base-form reference part, the category table and the paradigm section.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "qvx/dictc/dictc.h"

namespace qvx::dictc {

struct MorphSections {
  std::vector<uint8_t> lemmas;      // section 2
  std::vector<uint8_t> categories;  // section 3
  std::vector<uint8_t> paradigms;   // section 5
};

// lemmaCodes: each lemma's letter codes; refsByPosition: for every word
// entry in section 1 order, the numbers (from 0) of the lemmas whose form it
// is; formByPosition: that entry's letter codes.
bool buildMorphSections(const std::vector<LemmaEntry>& lemmas,
                        const std::vector<std::vector<uint8_t>>& lemmaCodes,
                        const std::vector<std::vector<uint32_t>>& refsByPosition,
                        const std::vector<const std::vector<uint8_t>*>& formByPosition,
                        const CompileOptions& options, MorphSections& out, std::string& error);

// The alternatives of one form field ("a|b"); none for an empty field.
std::vector<std::string> formAlternatives(const std::string& field);

}  // namespace qvx::dictc
