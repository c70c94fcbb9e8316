// The letter classes that hyphenation's stored data is read with: Russian
// dictionaries need the Cyrillic vowels of the second block.
#include "qvx/lexkern/hyphdata.h"

namespace qvx::lex::engine::hyph {
namespace {

constexpr uint8_t kContentRussian = 25;

// On the Cyrillic pages the second block (81-111, 120-125) holds the Russian
// alphabet, whose vowels are not the Greek ones of the engine's table: а е ё
// и о у ы э ю я. The hard and soft signs are no letters of either class.
constexpr uint8_t kCyrillicVowels[] = {81, 86, 87, 90, 96, 101, 109, 111, 120, 121};
constexpr uint8_t kCyrillicSigns[] = {108, 110};

LetterTable makeCyrillicClasses() {
  LetterTable t = kLetterClass;
  auto set = [&t](uint8_t small, uint8_t cls) {
    t[small] = cls;
    t[small + kCapitalOffset] = cls;
  };
  for (uint8_t c = 81; c <= 111; ++c) set(c, kClassConsonant);
  for (uint8_t c = 120; c <= 125; ++c) set(c, kClassOther);
  for (uint8_t c : kCyrillicVowels) set(c, kClassVowel);
  for (uint8_t c : kCyrillicSigns) set(c, kClassOther);
  return t;
}

}  // namespace

const LetterTable& hyphLetterClasses(uint8_t content) {
  static const LetterTable cyrillic = makeCyrillicClasses();
  return content == kContentRussian ? cyrillic : kLetterClass;
}

}  // namespace qvx::lex::engine::hyph
