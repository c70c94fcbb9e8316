// The JU writer: a user word list's header line for kind 7, then a line a
// word with its category numbers.
#include <string>

#include "qvx/dictc/japanese.h"

namespace qvx::dictc::ja {
namespace {

// Level 16 as the header spells it (two hex digits around a '.'), kind 7,
// the byte 0x1C and the language's name in the word lists' list.
constexpr char kHeader[] = "QVXWL1.0 K7\x1CJAPANESE\n";
constexpr size_t kMaxLine = 1022;  // a line of 1023 characters ends the load

}  // namespace

bool writeJuList(const std::vector<JaWord>& words, std::string& out, std::string& error) {
  out = kHeader;
  for (const JaWord& w : words) {
    if (w.bytes.empty()) return error = "an empty word", false;
    if (w.categories >> kMaxJuCategory) return error = "a category past 38", false;
    std::string line = w.bytes;
    const char* separator = " ";
    for (int c = 1; c <= kMaxJuCategory; ++c) {
      if (!(w.categories >> (c - 1) & 1)) continue;
      line += separator + std::to_string(c);
      separator = ",";
    }
    if (line.size() > kMaxLine) return error = "a line of more than 1022 characters", false;
    out += line + "\n";
  }
  return true;
}

}  // namespace qvx::dictc::ja
