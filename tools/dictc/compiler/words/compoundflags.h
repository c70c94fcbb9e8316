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

}  // namespace qvx::dictc
