// A token's text as 16-bit character codes for the Japanese segmenter:
// double-byte text as it stands, half-width kana as their full-width codes
// with a following voicing mark folded into its base.
#include "kanatables.h"
#include "parts.h"
#include "widetext.h"

namespace qvx::lex::tok {
namespace {

constexpr uint16_t kBlank = 0x20;

// Writes the units while room is left; always counts them.
struct WideOut {
  uint16_t* buffer;
  uint32_t capacity;
  const unsigned char** sources;
  uint32_t count = 0;
  void put(uint16_t unit, const unsigned char* from) {
    if (buffer && count < capacity) buffer[count] = unit;
    if (sources && count < capacity) sources[count] = from;
    ++count;
  }
};

void putSingleByte(const unsigned char* text, uint32_t length, WideOut& out) {
  for (uint32_t i = 0; i < length; ++i) {
    uint8_t b = text[i];
    if (!isHalfWidthKana(b)) {
      out.put(b, text + i);
      continue;
    }
    if (i + 1 < length) {
      if (uint16_t both = kanaCombined(b, text[i + 1])) {
        out.put(both, text + i);
        ++i;
        continue;
      }
    }
    out.put(kKanaCode[b - kKanaFirst], text + i);
  }
}

void putDoubleByte(const unsigned char* text, uint32_t length, WideOut& out) {
  for (uint32_t i = 0; i < length; i += 2)
    out.put(static_cast<uint16_t>(i + 1 < length ? text[i] << 8 | text[i + 1] : text[i]), text + i);
}

}  // namespace

uint32_t NlpTokenWideText(Context& ctx, const TokenRecord& token, uint16_t selector, uint16_t* buffer,
                          uint32_t capacity, const unsigned char** sources) {
  WideOut out{buffer, capacity, sources};
  uint32_t pendingBlanks = 0;  // blanks after a part count only when a part follows
  forEachPart(ctx, token, [&](const TokenRecord& c) {
    if (!selected(c.type, selector) || !c.text) return;
    for (; pendingBlanks > 0; --pendingBlanks) out.put(kBlank, c.text - pendingBlanks);
    if (c.flags & kFlagTwoByte) putDoubleByte(c.text, c.length, out);
    else putSingleByte(c.text, c.length, out);
    pendingBlanks = c.trail;
  });
  if (buffer && capacity > 0) buffer[out.count < capacity ? out.count : capacity - 1] = 0;
  return out.count;
}

}  // namespace qvx::lex::tok
