// The word normalisation of the result texts (lx_word_mod_f): accented
// letters to their base letters through the charter's accent map, with the
// spellings some languages use instead (German ä -> ae, Danish å -> aa, ...).
#include "analysis.h"
#include "analysis/state.h"
#include "context/context.h"
#include "qvx/lexkern/lettercode.h"

namespace qvx::lex::pipe {
namespace {

constexpr uint16_t kGreek = 5942;
constexpr uint16_t kSwissGerman = 4839;
constexpr uint16_t kGerman = 4841;
constexpr uint16_t kDanish = 4714;
constexpr uint16_t kNorwegianBokmal = 14122;
constexpr uint16_t kNorwegianNynorsk = 14134;
constexpr uint16_t kSwedish = 18835;

constexpr uint8_t kFirstAccented = 29;
constexpr uint8_t kLastAccented = 61;
constexpr uint8_t kGreekSigma = 226;

struct Spelling {
  uint8_t first;
  uint8_t second;  // 0: one letter
};

// A language's own spelling of a small letter code (first 0: none).
Spelling spellingOf(uint16_t language, uint8_t code) {
  switch (language) {
    case kSwissGerman:
    case kGerman:
      if (code == 45) return {1, 5};
      if (code == 48) return {15, 5};
      if (code == 49) return {21, 5};
      if (code == 58 && language == kGerman) return {19, 19};
      break;
    case kDanish:
    case kNorwegianBokmal:
    case kNorwegianNynorsk:
      if (code == 55) return {1, 1};
      if (code == 56) return {1, 5};
      if (code == 59) return {15, 5};
      break;
    case kSwedish:
      if (code == 55) return {1, 1};
      if (code == 45) return {1, 5};
      if (code == 48) return {15, 5};
      break;
    default: break;
  }
  return {0, 0};
}

// Greek: accented vowels to plain ones; the small sigma class becomes sigma,
// or final sigma at the end of the word.
Spelling greekOf(uint8_t code, bool last) {
  if (code == kGreekSigma) return {static_cast<uint8_t>(last ? 99 : 98), 0};
  switch (code) {
    case 106: return {81, 0};
    case 107: return {85, 0};
    case 108: return {87, 0};
    case 109: case 110: case 120: return {89, 0};
    case 111: return {95, 0};
    case 121: case 122: case 123: return {101, 0};
    case 124: return {105, 0};
    default: return {code, 0};
  }
}

bool accented(uint8_t code) {
  uint8_t small = code >= kCapitalOffset ? static_cast<uint8_t>(code - kCapitalOffset) : code;
  return small >= kFirstAccented && small <= kLastAccented && code != kCapitalOffset;
}

Spelling latinOf(uint16_t language, uint8_t code) {
  bool capital = code >= kCapitalOffset;
  uint8_t small = capital ? static_cast<uint8_t>(code - kCapitalOffset) : code;
  Spelling s = spellingOf(language, small);
  if (s.first == 0) return {kAccentMap[code], 0};
  if (capital) s.first = static_cast<uint8_t>(s.first + kCapitalOffset);
  return s;
}

// The page's byte of a letter code; `fallback` when the page has none.
unsigned char byteOf(const uint16_t* codes, uint8_t code, unsigned char fallback) {
  for (int b = 1; b < 256; ++b)
    if (codes[b] == code) return static_cast<unsigned char>(b);
  return fallback;
}

}  // namespace

int NlpNormaliseWord(Context& ctx, uint16_t language, const unsigned char* text, uint16_t length,
                     unsigned char* out, size_t size) {
  const uint16_t* codes = ctx.ops->engine.charCodes(ctx);
  size_t n = 0;
  for (uint16_t i = 0; i < length; ++i) {
    unsigned char byte = text[i];
    uint16_t wide = codes ? codes[byte] : 0;
    Spelling s{0, 0};
    if (wide < 256 && language == kGreek && (wide == kGreekSigma || (wide >= 106 && wide <= 124)))
      s = greekOf(static_cast<uint8_t>(wide), i + 1 == length);
    else if (wide < 256 && language != kGreek && accented(static_cast<uint8_t>(wide)))
      s = latinOf(language, static_cast<uint8_t>(wide));
    size_t need = s.first == 0 ? 1 : (s.second ? 2 : 1);
    if (n + need >= size) return -1;
    if (s.first == 0) {
      out[n++] = byte;
      continue;
    }
    out[n++] = byteOf(codes, s.first, byte);
    if (s.second) out[n++] = byteOf(codes, s.second, byte);
  }
  return static_cast<int>(n);
}

}  // namespace qvx::lex::pipe
