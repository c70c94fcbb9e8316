// Compound flags: where a word may stand in a compound, kept in the value
// field of its word-section entries.
#include "compoundflags.h"

#include <set>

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

void keepCompoundOnlyApart(const CompileOptions& o, const std::vector<const std::vector<uint8_t>*>& words,
                           std::map<std::vector<uint8_t>, uint16_t>& flags) {
  std::set<std::vector<uint8_t>> only;  // the words given the flag, as spelled
  for (const auto& [word, f] : o.compoundFlags) {
    std::vector<uint8_t> codes;
    if ((f & kCompoundOnly) && toLetterCodes(word, codes)) only.insert(std::move(codes));
  }
  if (only.empty()) return;
  for (const std::vector<uint8_t>* word : words) {
    auto f = flags.find(sortKey(*word));
    if (f != flags.end() && (f->second & kCompoundOnly) && only.count(*word) == 0)
      f->second = static_cast<uint16_t>(f->second & ~kCompoundOnly);
  }
}

bool hasCompoundOnly(const CompileOptions& o) {
  for (const auto& [word, f] : o.compoundFlags)
    if (f & kCompoundOnly) return true;
  return false;
}

}  // namespace qvx::dictc
