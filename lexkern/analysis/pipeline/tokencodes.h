// The token road's token types and property ids that the pipeline reads,
// named once for the batch walk and the joined runs.
#pragma once
#include <cstdint>
#include <cstring>

#include "analysis/tokens/tokens.h"

namespace qvx::lex::pipe {

// Token types of the token road.
inline constexpr uint16_t kTypeWordText = tok::kTypeText;
inline constexpr uint16_t kTypeUnitStart = 3;
inline constexpr uint16_t kTypePiece = 5;
inline constexpr uint16_t kTypeSegment = tok::kTypeShift;

// Property ids set by the tokenizer, the language handlers and the
// segmenters.
inline constexpr uint16_t kPropAbbreviation = 0x2001;
inline constexpr uint16_t kPropEnding = 0x3007;
inline constexpr uint16_t kPropAltText = 0x300A;
inline constexpr uint16_t kPropHyphenAfter = 0x3019;
inline constexpr uint16_t kPropNoLookup = 0x3022;
inline constexpr uint16_t kPropHyphenParts = 0x3027;
inline constexpr uint16_t kPropElided = 0x302F;
inline constexpr uint16_t kPropMultiPart = 0x3035;
inline constexpr uint16_t kPropClassValue = 0x3044;

// The text behind a 0x300A property (a text address, then a u16 length);
// text and length stay as they are when the property holds none.
inline void readAltText(const tok::PropertyRecord& alt, const unsigned char*& text,
                        uint16_t& length) {
  if (!alt.value) return;
  auto* rec = reinterpret_cast<const unsigned char*>(alt.value);
  std::memcpy(&text, rec, sizeof text);
  std::memcpy(&length, rec + sizeof text, sizeof length);
}

}  // namespace qvx::lex::pipe
