// String substitution on a word: the pairs a morphology record lists,
// applied in place forwards (base form to inflected form) or backwards.
#include <cstring>

#include "sections.h"
#include "qvx/dict/dictformat.h"
#include "qvx/lexkern/status.h"

namespace qvx::lex {
namespace {

using dictfmt::get16;
using dictfmt::get32;

struct Text {
  const uint8_t* bytes = nullptr;
  size_t length = 0;
};

// String `number` (from 1); a missing or damaged one counts as empty.
Text stringOf(const SubstitutionData& d, uint32_t number) {
  Text t;
  if (!d.strings || d.stringsSize < 2 || number == 0 || number > get16(d.strings)) return t;
  size_t slot = 2 + 4 * (size_t{number} - 1);
  if (slot + 4 > d.stringsSize) return t;
  size_t at = get32(d.strings + slot);
  if (at >= d.stringsSize || d.strings[at] == 0 || at + 1 + d.strings[at] > d.stringsSize) return t;
  if (d.strings[at + 1] == 0) return t;
  t.bytes = d.strings + at + 1;
  t.length = d.strings[at];
  return t;
}

bool pairOf(const SubstitutionData& d, uint32_t number, Text& from, Text& to) {
  if (!d.pairs || d.pairsSize < 2 || number == 0 || number > get16(d.pairs)) return false;
  size_t at = 2 + 4 * (size_t{number} - 1);
  if (at + 4 > d.pairsSize) return false;
  from = stringOf(d, get16(d.pairs + at));
  to = stringOf(d, get16(d.pairs + at + 2));
  return true;
}

}  // namespace

uint16_t NlpMorphSubstitute(const SubstitutionData& data, const uint8_t* list, uint8_t* word,
                            size_t capacity, uint16_t& length, int direction) {
  size_t count = list[1];  // list[0] is not read
  for (size_t i = 0; i < count; ++i) {
    Text from, to;
    if (!pairOf(data, list[2 + 2 * i], from, to)) break;
    if (direction == 0) std::swap(from, to);
    int position = static_cast<int8_t>(list[3 + 2 * i]);
    long start = position >= 0 ? position : long{position} + length - static_cast<long>(from.length);
    // The string to find must lie wholly inside the word and match there.
    if (start < 0 || static_cast<size_t>(start) + from.length > length) break;
    if (from.length && std::memcmp(word + start, from.bytes, from.length) != 0) break;
    size_t newLength = length - from.length + to.length;
    if (newLength > capacity) break;
    size_t tail = start + from.length;
    std::memmove(word + start + to.length, word + tail, length - tail);
    if (to.length) std::memcpy(word + start, to.bytes, to.length);
    if (newLength < length) std::memset(word + newLength, 0, length - newLength);
    length = static_cast<uint16_t>(newLength);
  }
  return kRcOk;
}

}  // namespace qvx::lex
