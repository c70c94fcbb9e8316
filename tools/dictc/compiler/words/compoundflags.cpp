// Compound flags: where a word may stand in a compound, kept in the value
// field of its word-section entries.
#include "compoundflags.h"

#include "wordsection.h"

namespace qvx::dictc {

bool compoundFlagsByCodes(const CompileOptions& o, std::map<std::vector<uint8_t>, uint16_t>& out,
                          std::string& error) {
  if (o.compoundFlags.empty()) return true;
  // With stems the value field names a stem class, so it cannot hold flags.
  if (!o.stems.empty()) return error = "compound flags and stems exclude each other", false;
  for (const auto& [word, flags] : o.compoundFlags) {
    std::vector<uint8_t> codes;
    if (!toLetterCodes(word, codes) || codes.empty())
      return error = "no letter codes for the compound word \"" + word + "\"", false;
    if (flags) out[sortKey(codes)] |= flags;
  }
  return true;
}

}  // namespace qvx::dictc
