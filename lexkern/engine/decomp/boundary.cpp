// Where two parts meet: the boundary check of a complete decomposition and
// the condition for retrying a part one letter earlier.
#include "boundary.h"

#include "qvx/lexkern/lettercode.h"

namespace qvx::lex::engine {
namespace {

constexpr uint8_t kLetterS = 19, kLetterT = 20, kLetterH = 8;
// Language kinds (content bytes), not dictionary kinds: the language whose
// doubled "s" is not a triple consonant, and those whose one-letter parts
// join.
constexpr uint8_t kContentSharpS = 21;
constexpr uint8_t kContentLinking = 14, kContentShortParts = 9;

struct Pair {
  uint8_t before, at;
};
// Vowel pairs that do not stand across a boundary of a class-3 language.
constexpr Pair kVowelPairs[] = {{1, 1},  {1, 9},   {5, 5},   {5, 9},   {5, 21},  {9, 5},  {9, 9},
                                {15, 5}, {15, 9},  {15, 15}, {15, 21}, {21, 9},  {21, 21}};

uint8_t small(const uint8_t* w, size_t i) { return kSmallMap[w[i]]; }
bool vowel(uint8_t c) { return kLetterClass[c] == kClassVowel; }

bool vowelPair(uint8_t before, uint8_t at) {
  for (const Pair& p : kVowelPairs)
    if (p.before == before && p.at == at) return true;
  return false;
}

// Letters p - 2, p - 1 and p the same consonant (p at least 2).
bool tripleConsonant(const uint8_t* w, size_t p) {
  return p >= 2 && small(w, p - 2) == small(w, p - 1) && small(w, p - 1) == small(w, p) && !vowel(small(w, p));
}

// A class-1 language keeps the third letter only before a vowel or in "th".
bool class1Follows(const uint8_t* w, size_t n, size_t p) {
  if (p + 1 < n && vowel(small(w, p + 1))) return true;
  return small(w, p) == kLetterT && p + 1 < n && small(w, p + 1) == kLetterH;
}

}  // namespace

uint8_t boundaryMark(const BoundaryView& v, int k) {
  const DecompPart& part = v.parts[k];
  const DecompPart& before = v.parts[k - 1];
  size_t p = part.start;
  const uint8_t* w = v.word;
  if (p == 0 || p >= v.length) return 0;
  if (v.kindClass == 3) {
    uint8_t at = small(w, p), prev = small(w, p - 1);
    if (at == kLetterS && prev == kLetterS)
      return part.type == kPartLetter || decompExceptionWord(w + before.start, p - before.start) ? 1 : 0;
    if (at != kLetterS) return vowelPair(prev, at) ? 1 : 0;
  } else if ((v.kindClass == 1 || v.kindClass == 2) && tripleConsonant(w, p)) {
    if (v.kindClass == 2) return 1;
    bool sharpS = v.kind == kContentSharpS && small(w, p) == kLetterS;
    if (!sharpS && class1Follows(w, v.length, p)) return 1;
  }
  if ((v.kind == kContentLinking || v.kind == kContentShortParts) && part.length == 1 && before.length == 1) return 2;
  return 0;
}

bool retryAllowed(const BoundaryView& v, size_t p, int k) {
  const uint8_t* w = v.word;
  if (p < 1 || p >= v.length) return false;
  if (v.kindClass == 1 || v.kindClass == 2) {
    if (p < 2) return false;
    uint8_t c = small(w, p - 1);
    if (small(w, p - 2) != c || vowel(c)) return false;
    if (c == kLetterS && v.kind == kContentSharpS) return false;
    if (v.kindClass == 2) return true;
    return vowel(small(w, p)) || (c == kLetterT && small(w, p) == kLetterH);
  }
  if (v.kindClass == 3) {
    if (small(w, p - 1) != kLetterS) return false;
    const DecompPart& before = v.parts[k - 1];
    return v.parts[k].type == kPartLetter || decompExceptionWord(w + before.start, p - before.start);
  }
  return false;
}

bool singleSyllable(const uint8_t* word, size_t start, size_t length) {
  int groups = 0;
  bool inVowels = false;
  for (size_t i = start; i < start + length; ++i) {
    bool v = vowel(small(word, i));
    if (v && !inVowels) ++groups;
    inVowels = v;
  }
  return groups == 1;
}

}  // namespace qvx::lex::engine
