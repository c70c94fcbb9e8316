// The article checker's sound classes: which initial sound a word has, and
// which one the word after an article must have.
#include <cstring>
#include <iterator>
#include <vector>

#include "qvx/lexkern/lettercode.h"
#include "qvx/lexkern/cptables.h"
#include "verify.h"

namespace qvx::lex::engine {
namespace {

// Word beginnings whose first letter misleads: spelled as text here and
// turned into letter codes through the code page 850 charter, so the lists
// stay readable. docs/verification.md lists them.
constexpr const char* kVowelSound[] = {"hour", "honest", "honor", "honour", "heir", "unin", "unim", "unid"};
constexpr const char* kConsonantSound[] = {"one", "once", "uni", "use", "usu", "uti", "eu", "ewe"};
// Numbers read with a vowel first: eight, eleven, eighteen.
constexpr const char* kVowelNumbers[] = {"11", "18"};
constexpr uint8_t kDigitEight = kLetterDigitZero + 8;

constexpr uint8_t kCodeA = 1, kCodeN = 14;

struct Beginnings {
  std::vector<std::vector<uint8_t>> vowel, consonant, numbers;
};

std::vector<uint8_t> coded(const char* text) {
  const BuiltinPage* page = findBuiltinPage(850);
  std::vector<uint8_t> out;
  for (const char* p = text; *p; ++p) out.push_back(static_cast<uint8_t>(page->chars[static_cast<unsigned char>(*p)]));
  return out;
}

template <size_t N>
std::vector<std::vector<uint8_t>> codedList(const char* const (&texts)[N]) {
  std::vector<std::vector<uint8_t>> out;
  for (const char* t : texts) out.push_back(coded(t));
  return out;
}

const Beginnings& beginnings() {
  static const Beginnings lists{codedList(kVowelSound), codedList(kConsonantSound), codedList(kVowelNumbers)};
  return lists;
}

// The length of the longest listed beginning of the word (0: none).
size_t longestBeginning(const std::vector<std::vector<uint8_t>>& list, const uint8_t* small, size_t length) {
  size_t best = 0;
  for (const auto& b : list)
    if (b.size() <= length && b.size() > best && std::memcmp(b.data(), small, b.size()) == 0) best = b.size();
  return best;
}

bool allDigits(const uint8_t* small, size_t length) {
  for (size_t i = 0; i < length; ++i)
    if (small[i] < kLetterDigitZero || small[i] > kLetterDigitNine) return false;
  return true;
}

}  // namespace

uint8_t articleSoundClass(const uint8_t* codes, size_t length) {
  if (length == 0) return kSoundNone;
  uint8_t small[256];
  if (length > sizeof small) length = sizeof small;
  for (size_t i = 0; i < length; ++i) small[i] = kSmallMap[codes[i]];
  if (small[0] >= kLetterDigitZero && small[0] <= kLetterDigitNine) {
    if (small[0] == kDigitEight) return kSoundVowel;
    for (const auto& n : beginnings().numbers)
      if (n.size() == length && std::memcmp(n.data(), small, length) == 0) return kSoundVowel;
    return allDigits(small, length) ? kSoundConsonant : kSoundNone;
  }
  if (small[0] > kLetterDigitNine) return kSoundNone;
  size_t vowel = longestBeginning(beginnings().vowel, small, length);
  size_t consonant = longestBeginning(beginnings().consonant, small, length);
  if (vowel || consonant) return vowel > consonant ? kSoundVowel : kSoundConsonant;
  uint8_t cls = kLetterClass[small[0]];
  if (cls == kClassVowel) return kSoundVowel;
  if (cls == kClassConsonant) return kSoundConsonant;
  return kSoundNone;
}

uint8_t articleRequiredClass(const uint8_t* codes, size_t length) {
  if (length == 0 || kSmallMap[codes[0]] != kCodeA) return 0;
  if (length == 1) return kSoundConsonant;
  if (length == 2 && kSmallMap[codes[1]] == kCodeN) return kSoundVowel;
  return 0;
}

}  // namespace qvx::lex::engine
