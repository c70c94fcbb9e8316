// Part-letter instructions: letters a record puts in where a word part
// starts when a form is generated, and takes out again when a form is
// analysed (the joining letters of compounds).
#include <cstring>

#include "sections.h"
#include "qvx/lexkern/lettercode.h"

namespace qvx::lex {
namespace {

constexpr uint8_t kDigitOne = 65;
constexpr uint8_t kDigitNine = 73;
constexpr uint8_t kIgnoredA = 80;
constexpr uint8_t kIgnoredB = 117;

// Where part `d` (from 1) starts: the word's start for the first part, the
// mark that joins it to the part before for a later one, the word's end for
// the part that comes next (the one being built); -1 past that.
long partPosition(const uint8_t* word, size_t length, uint32_t d) {
  if (d == 1) return 0;
  uint32_t part = 1;
  for (size_t i = 0; i < length; ++i)
    if (word[i] == kLetterInnerMark && ++part == d) return static_cast<long>(i);
  return part + 1 == d ? static_cast<long>(length) : -1;
}

}  // namespace

bool NlpMorphPartLetters(const uint8_t* run, size_t count, uint8_t* word, size_t capacity,
                         uint16_t& length, int direction) {
  uint8_t pending = 0;
  for (size_t i = 0; i < count; ++i) {
    uint8_t code = run[i];
    if (code == kIgnoredA || code == kIgnoredB) continue;
    if (code < kDigitOne || code > kDigitNine) {
      pending = code;
      continue;
    }
    if (!pending) continue;
    long at = partPosition(word, length, code - kDigitOne + 1u);
    if (at < 0) return false;
    size_t p = static_cast<size_t>(at);
    if (direction == 1) {
      if (length + 1u > capacity) return false;
      std::memmove(word + p + 1, word + p, length - p);
      word[p] = pending;
      ++length;
      continue;
    }
    // Analysing: the letter must stand just before the position.
    if (p == 0 || word[p - 1] != pending) return false;
    std::memmove(word + p - 1, word + p, length - p);
    word[--length] = 0;
  }
  return true;
}

}  // namespace qvx::lex
