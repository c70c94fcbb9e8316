// The small grammar of the Japanese segmenter's tests and fuzz target: the
// category tables an indexed dictionary carries for it.
#pragma once
#include <cstdint>
#include <vector>

#include "jsfile.h"

namespace qvx::lex::test {

// The grammar: category numbers 1 noun, 2 particle, 3 verb give codes 1-3;
// numerals, katakana, Latin runs and the type run codes 5-8; the default
// connection (entry 0) is rule 10, which ends a word at a boundary (100).
enum : uint16_t { kNoun = 1, kParticle = 2, kVerb = 3, kNumeral = 5, kKatakana = 6, kLatin = 7, kTypeRun = 8 };

inline JsTables grammarTables() {
  JsTables t;
  auto le16 = [](std::vector<uint8_t>& v, uint16_t x) {
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
  };
  std::vector<uint16_t> codes(40, 0);
  codes[0] = 10;
  codes[1] = kNoun;
  codes[2] = kParticle;
  codes[3] = kVerb;
  codes[33] = kTypeRun;
  codes[35] = kNumeral;
  codes[37] = kKatakana;
  codes[38] = kLatin;
  for (uint16_t c : codes) le16(t.c, c);
  // Rule r (20 bytes): next, result, mask of left codes 1-128.
  std::vector<std::vector<uint16_t>> left(12);
  const std::vector<uint16_t> words = {kNoun, kParticle, kVerb, kNumeral, kKatakana, kLatin, kTypeRun};
  left[kNoun] = {99, kNoun, kParticle, kVerb, kNumeral, kKatakana, kLatin, kTypeRun};
  left[kParticle] = {kNoun, kVerb, kNumeral, kKatakana, kLatin, kTypeRun};
  left[kVerb] = {99, kNoun, kParticle};
  left[kNumeral] = left[kKatakana] = left[kLatin] = {99, kNoun, kParticle, kVerb};
  left[kTypeRun] = {99};
  left[10] = words;
  for (uint16_t r = 0; r < 12; ++r) {
    le16(t.d, 0);
    le16(t.d, r == 10 ? 100 : r);
    uint8_t mask[16] = {};
    for (uint16_t c : left[r]) mask[(c - 1) / 8] |= static_cast<uint8_t>(0x80 >> ((c - 1) % 8));
    t.d.insert(t.d.end(), mask, mask + 16);
  }
  // One bucket, no nodes past the unused node 0.
  t.a.assign(8, 0);
  le16(t.b, 0);
  return t;
}

inline uint32_t categoryBit(uint16_t c) { return 0x80000000u >> (c - 1); }

}  // namespace qvx::lex::test
