// The Latin letters and leading runs of the Korean text code.
#include "kotext.h"

namespace qvx::lex::ko {

// Tests a two-byte character against fixed code ranges, and scans a word from its start, two bytes
// at a step, for where a class of characters ends. A last odd byte is left unread.
bool NlpKoIsLatin(uint16_t c) {
  static const uint16_t kRanges[][2] = {{0x4281, 0x4289}, {0x4291, 0x4299}, {0x42A2, 0x42A9}, {0x42C1, 0x42C9},
                                        {0x42D1, 0x42D9}, {0x42E2, 0x42E9}, {0x42F0, 0x42F9}};
  for (const auto& r : kRanges)
    if (c >= r[0] && c <= r[1]) return true;
  return c == 0x4142 || c == 0x4166 || c == 0x4260 || c == 0x424B;
}

// An empty word gives -1 too, as no character breaks the run.
int NlpKoLatinEnd(const Text& word) {
  for (size_t at = 0; at + 1 < word.size(); at += 2)
    if (!NlpKoIsLatin(charAt(word, at))) return static_cast<int>(at);
  return -1;
}

size_t NlpKoLeadRun(const Text& word) {
  size_t at = 0;
  while (at + 1 < word.size() && static_cast<unsigned char>(word[at]) >= 0x50 &&
         static_cast<unsigned char>(word[at]) <= 0x6C)
    at += 2;
  return at;
}

}  // namespace qvx::lex::ko
