// The aid's candidate lists: insertion against the worst slot, sorting.
#include "candidates.h"

#include <cstring>
#include <utility>

#include "qvx/lexkern/lettercode.h"

namespace qvx::lex::engine {
namespace {

int compareText(const Candidate& a, const Candidate& b) {
  return std::strncmp(reinterpret_cast<const char*>(a.text), reinterpret_cast<const char*>(b.text),
                      kAidTextSize);
}

// The same text once written: the first `folded` letters take the word's
// case there, so they compare in small letters.
bool sameWritten(const Candidate& a, const Candidate& b, size_t folded) {
  if (a.length != b.length) return false;
  for (size_t i = 0; i < a.length; ++i) {
    uint8_t x = a.text[i], y = b.text[i];
    if (i < folded ? kSmallMap[x] != kSmallMap[y] : x != y) return false;
  }
  return true;
}

}  // namespace

bool betterCandidate(const Candidate& a, const Candidate& b) {
  if (a.distance != b.distance) return a.distance < b.distance;
  if (a.score != b.score) return a.score > b.score;
  // Texts compare as unsigned bytes (strncmp compares them so).
  return compareText(a, b) < 0;
}

void insertCandidate(CandidateList& list, size_t capacity, const Candidate& c, size_t folded) {
  for (size_t i = 0; i < list.count; ++i) {
    if (!sameWritten(list.slots[i], c, folded)) continue;
    if (betterCandidate(c, list.slots[i])) list.slots[i] = c;
    return;
  }
  if (list.count < capacity) {
    list.slots[list.count++] = c;
    return;
  }
  size_t worst = 0;
  for (size_t i = 1; i < list.count; ++i)
    if (betterCandidate(list.slots[worst], list.slots[i])) worst = i;
  if (betterCandidate(c, list.slots[worst])) list.slots[worst] = c;
}

void sortCandidates(CandidateList& list) {
  for (size_t i = 0; i + 1 < list.count; ++i)
    for (size_t j = i + 1; j < list.count; ++j)
      if (betterCandidate(list.slots[j], list.slots[i])) std::swap(list.slots[i], list.slots[j]);
}

void removeCandidate(CandidateList& list, size_t i) {
  for (; i + 1 < list.count; ++i) list.slots[i] = list.slots[i + 1];
  --list.count;
}

}  // namespace qvx::lex::engine
