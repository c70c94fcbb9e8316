// The compound flags of the words of a dictionary, by their letter codes.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "qvx/dictc/dictc.h"

namespace qvx::dictc {

// The options' compound flags keyed by small-letter form (a part is looked
// for in small letters, so "haus" flags "Haus" too); false with a message
// when a word has no letter codes or the dictionary has stems too.
bool compoundFlagsByCodes(const CompileOptions& o, std::map<std::vector<uint8_t>, uint16_t>& out,
                          std::string& error);

// Clears "only inside compounds" from the flags of a small-letter form that
// a word of the dictionary not given that flag also spells (a lexicon's
// word the same as a linking form but for case): the word stays a word.
void keepCompoundOnlyApart(const CompileOptions& o, const std::vector<const std::vector<uint8_t>*>& words,
                           std::map<std::vector<uint8_t>, uint16_t>& flags);

// Whether the options give any word only inside compounds: such a
// dictionary is marked for a re-check, so that decomposition and
// verification read the flag (docs/decomposition.md).
bool hasCompoundOnly(const CompileOptions& o);

}  // namespace qvx::dictc
