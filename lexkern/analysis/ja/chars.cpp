// The Japanese segmenter's characters: types, numerals, runs, word costs.
#include <algorithm>
#include <iterator>

#include "qvx/bytes.h"
#include "segmenter.h"

namespace qvx::lex::ja {
namespace {

// Keep these codes in ascending order: isNumeral finds them by binary search and could miss one
// out of place.
constexpr uint16_t kNumerals[] = {0x8143, 0x8144, 0x815A, 0x88EA, 0x89AD, 0x89BD, 0x8BE3, 0x8CDC,
                                  0x8E4F, 0x8E6C, 0x8EB5, 0x8F5C, 0x9094, 0x90E7, 0x929B, 0x93F1,
                                  0x94AA, 0x9553, 0x969C, 0x985A};

}  // namespace

// A character outside the ranges returns its own code, so typeRun extends over repeats of that one
// symbol only: 0x8141 gives 0x8141, which can't collide with types 1 to 5.
uint16_t charType(uint16_t c) {
  if (c < 0x100) return c >= '0' && c <= '9' ? 5 : 4;
  if (c >= 0x829F && c <= 0x82F1) return 2;
  if ((c >= 0x8340 && c <= 0x8396) || c == 0x815B) return 1;
  if (c >= 0x889F) return 3;
  if ((c >= 0x8260 && c <= 0x8279) || (c >= 0x8281 && c <= 0x829A)) return 4;
  if (c >= 0x824F && c <= 0x8258) return 5;
  return c;
}

bool isNumeral(uint16_t c) {
  return (c >= '0' && c <= '9') || (c >= 0x824F && c <= 0x8258) ||
         std::binary_search(std::begin(kNumerals), std::end(kNumerals), c);
}
bool isKatakana(uint16_t c) { return charType(c) == 1; }
// Letters and the other single-byte characters (so "C#" is one run).
bool isLatin(uint16_t c) { return charType(c) == 4 && c != ' '; }

// The caller must pass `at` inside the text. Bytes 0x88 0xEA give 0x88EA with length 2; a high
// byte ending the text counts as a single one.
uint16_t charAt(const WorkText& w, size_t at, size_t& length) {
  if (w.bytes[at] >= 0x81 && at + 1 < w.bytes.size()) {
    length = 2;
    return static_cast<uint16_t>(w.bytes[at] << 8 | w.bytes[at + 1]);
  }
  length = 1;
  return w.bytes[at];
}

// addEdge puts 3 on top for katakana and Latin runs, so code 99 from a Latin run costs 11.
uint16_t wordCost(uint16_t code) {
  if (code == 0 || (code >= 26 && code <= 45) || code == 100 || code == 111) return 0;
  if (code == 97 || code == 98) return 3;
  if (code == 99) return 8;
  return 1;  // every other code, also those above 111
}

uint16_t categoryCode(const JaTables& t, uint32_t c) {
  // Code 0 makes connect add no edge.
  return c < t.countC ? getLe16(t.c + 2 * c) : 0;
}

}  // namespace qvx::lex::ja
