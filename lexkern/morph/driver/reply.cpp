// Writing the reply area: bounded bytes, and words in the request's code
// page cased after the caller's word.
#include <cstring>

#include "morph/morph.h"
#include "qvx/lexkern/lettercode.h"
#include "qvx/lexkern/status.h"

namespace qvx::lex {
namespace {

constexpr uint8_t kSharpS = 58;
constexpr uint8_t kCapitalS = 147;
constexpr uint8_t kContentGreek = 15;
constexpr uint8_t kFinalSigmaCapital = 227;
constexpr uint8_t kSigmaCapital = 226;

}  // namespace

uint16_t putReplyByte(ReplyCursor& c, uint8_t byte) { return putReplyBytes(c, &byte, 1); }

// The bound is checked before anything is copied, so a refusal leaves the area and the cursor as
// they were. On success the pointer, the room left and the caller's count advance together.
uint16_t putReplyBytes(ReplyCursor& c, const uint8_t* bytes, size_t count) {
  if (count > c.remaining) return kRcReplyFull;
  if (count) std::memcpy(c.at, bytes, count);
  c.at += count;
  c.remaining -= static_cast<uint32_t>(count);
  *c.used += static_cast<LX_UINT>(count);
  return kRcOk;
}

// A word without a leading capital gets neither flag, whatever its later letters are.
WordCasing casingOf(const uint8_t* codes, size_t length) {
  WordCase wc = classifyWord(codes, length);
  return {wc.capitalFirst, wc.capitalFirst && !wc.smallPresent};
}

size_t convertReplyWord(const uint8_t* codes, size_t length, const uint8_t* outputMap,
                        WordCasing casing, uint8_t content, uint8_t* text) {
  size_t n = 0;
  for (size_t i = 0; i < length && i < morphfmt::kMaxWord; ++i) {
    uint8_t code = codes[i];
    // Casing works on letter codes, so it has to come before the output map. The first letter
    // follows capitalFirst alone, the later ones allCapitals alone.
    if ((i == 0 && casing.capitalFirst) || (i > 0 && casing.allCapitals)) code = kCapitalMap[code];
    if (content == kContentGreek && i + 1 == length && code == kFinalSigmaCapital) code = kSigmaCapital;
    if (casing.allCapitals && code == kSharpS) {
      // No capital of its own: written as two capital S.
      text[n++] = outputMap[kCapitalS];
      text[n++] = outputMap[kCapitalS];
      continue;
    }
    // One code yields at most two bytes, so 64 codes give at most 128, which the caller's buffer
    // holds.
    text[n++] = outputMap[code];
  }
  return n;
}

uint16_t NlpPutReplyWord(ReplyCursor& c, const uint8_t* codes, size_t length,
                         const uint8_t* outputMap, WordCasing casing, uint8_t content) {
  uint8_t text[kMaxReplyWordText];
  size_t n = convertReplyWord(codes, length, outputMap, casing, content, text);
  // Prefix and text are checked as one, so a text of 5 bytes needs 6 left. After this neither put
  // can fail, which is why their results are dropped.
  if (n > 255 || n + 1 > c.remaining) return kRcWriterFull;
  putReplyByte(c, static_cast<uint8_t>(n));
  putReplyBytes(c, text, n);
  return kRcOk;
}

}  // namespace qvx::lex
