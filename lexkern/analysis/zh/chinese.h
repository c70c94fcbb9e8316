// The Chinese segmenter: the context's Chinese block and the handler bound
// for language ids 4029 and 4030.
#pragma once
#include <cstddef>
#include <cstdint>

#include "analysis/language.h"

namespace qvx::lex {

// Candidate states and kinds.
enum : uint8_t {
  kCandLive = 0,
  kCandPrunedAfter = 3,   // nothing follows it
  kCandPrunedBefore = 4,  // nothing leads to it
  kCandNumeral = 5,       // set aside: only numerals, a numeral run stands for it
  kCandChosen = 10,
  kCandReported = 11,
};
enum : uint8_t { kCandWord = 0, kCandSingle = 1, kCandNumeralRun = 2 };

// A word candidate of the gathered text, ordered by position, then length.
struct ChineseCandidate {
  uint32_t position;  // byte offset in the text
  uint32_t length;    // bytes
  uint8_t state;
  uint8_t kind;
};

// The context's Chinese block: made at language set-up, its buffers grow on
// demand. Sizes are size_t so a long run never wraps them.
struct ChineseBlock {
  size_t textCapacity;       // of the text and of the work copy
  size_t candidateCapacity;  // entries of the candidate array
  size_t textLength;
  size_t candidateCount;
  uint8_t* text;
  uint8_t* work;
  ChineseCandidate* candidates;
  uint16_t codePage;
};

// Initial sizes of the buffers.
inline constexpr size_t kChineseTextStart = 80;
inline constexpr size_t kChineseCandidateStart = 160;
// The longest gathered text: processed before it would pass this.
inline constexpr size_t kChineseMaxText = 65534;
// Property of an alternative word: offset | length << 16.
inline constexpr uint16_t kPropAlternative = 0x303E;

// The language handler: 73, 17 (no first token), 23 (no last token), 60,
// 129 (an offset no word starts at), or a code of the stem look-up, the
// conversion or the token list.
uint16_t NlpChineseHandler(Context& ctx, tok::TokenRecord*& first, tok::TokenRecord*& last,
                           uint16_t dictCount, const uint8_t* dictTokens);

}  // namespace qvx::lex
