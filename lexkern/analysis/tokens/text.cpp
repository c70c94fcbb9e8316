// A token's text as the queries give it: selection of components, lengths,
// the copy with shift bytes, the class of the first character and the
// content word.
#include <algorithm>
#include <cstring>

#include "analysis/state.h"
#include "context/context.h"
#include "parts.h"
#include "tokens.h"

namespace qvx::lex::tok {
namespace {

constexpr unsigned char kShiftOutByte = 14;
constexpr unsigned char kShiftInByte = 15;
constexpr uint16_t kClassNone = 256;
constexpr uint16_t kClassOther = 8;

// 1, 2 and 4 stand for themselves; 256 adds nothing; the rest are "other".
uint16_t contentBit(uint16_t cls) {
  if (cls == kClassNone) return 0;
  return cls == 1 || cls == 2 || cls == 4 ? cls : kClassOther;
}

uint16_t classOf(Context& ctx, const uint8_t* byteClasses, ClassLookup lookup, uint32_t ch) {
  // Codes from 256 up go to the lookup, and without one they get 256, which adds no content bit; a
  // byte without a table counts as 8.
  if (ch >= 256) return lookup ? lookup(ctx, ch) : kClassNone;
  return byteClasses ? byteClasses[ch] : kClassOther;
}

uint32_t firstChar(const TokenRecord& t) {
  // High byte first, so bytes 0x88 0x9F give 0x889F. The first byte is read unchecked: the caller
  // must have ruled out null or empty text.
  if ((t.flags & kFlagTwoByte) && t.length >= 2) return static_cast<uint32_t>(t.text[0]) << 8 | t.text[1];
  return t.text[0];
}

}  // namespace

bool selected(uint16_t type, uint16_t selector) {
  // Of types 1 and 8, selector 1 takes both, 254 only type 1, 8 only type 8, and 255 takes every
  // type.
  return type == selector || selector == kSelectAll || (selector == kSelectNoShift && type == kTypeText) ||
         (selector == kTypeText && type == kTypeShift);
}

uint16_t tokenLength(Context& ctx, const TokenRecord& token, uint16_t selector) {
  if (!isCompound(token) || selector == kSelectAll) return token.length;
  uint32_t sum = 0;
  forEachPart(ctx, token, [&](const TokenRecord& c) {
    if (selected(c.type, selector)) sum += c.length;
  });
  // Summed in 32 bits and capped at 65535, so a long compound cannot wrap to a small length.
  return static_cast<uint16_t>(std::min<uint32_t>(sum, UINT16_MAX));
}

void NlpTokenText(Context& ctx, const TokenRecord& token, unsigned char* buffer, uint32_t size,
                  uint16_t selector) {
  uint32_t room = size;
  unsigned char* out = buffer;
  bool textSeen = false, shiftCopied = false, copied = false;
  uint16_t lastFlags = 0;
  forEachPart(ctx, token, [&](const TokenRecord& c) {
    if (!selected(c.type, selector)) return;
    if (c.type == kTypeText && !textSeen) {
      textSeen = true;
      // The shift-out byte goes before the first text part only, and not when a copied shift part
      // already precedes it. One flagged 4-byte text part with size 8 and selector 1 gives 14, the
      // text, 15 and a zero: 7 bytes.
      if ((c.flags & kFlagShiftOut) && !shiftCopied && selector != kSelectNoShift && room > 0) {
        *out++ = kShiftOutByte;
        --room;
      }
    }
    // Under selector 1 a shift part counts only once text has been seen; leading ones are dropped.
    if (c.type == kTypeShift && !textSeen && selector != kSelectAll && selector != kTypeShift) return;
    uint32_t n = c.text ? std::min<uint32_t>(c.length, room) : 0;
    if (n) std::memcpy(out, c.text, n);
    out += n;
    room -= n;
    lastFlags = c.flags;
    copied = true;
    if (c.type == kTypeShift) shiftCopied = true;
  });
  // The last part copied decides whether a shift-in closes the text, even if no room was left for
  // its bytes.
  if (copied && (lastFlags & kFlagShiftOut) && selector != kSelectNoShift) {
    if (room == 0) return;
    *out++ = kShiftInByte;
    --room;
  }
  // Text that fills the buffer exactly gets no ending zero.
  if (room > 0) *out = 0;
}

uint32_t beginType(Context& ctx, const TokenRecord& token) {
  if (isCompound(token)) {
    const TokenRecord* first = nullptr;
    forEachPart(ctx, token, [&](const TokenRecord& c) {
      if (!first && c.type == kTypeText) first = &c;
    });
    // Recursion applies the checks below to the component; 0 means no text part.
    return first ? beginType(ctx, *first) : 0;
  }
  if (token.type != kTypeText || token.length == 0 || !token.text) return 0;
  const EngineServices& engine = ctx.ops->engine;
  uint16_t cls = classOf(ctx, engine.byteClasses(ctx), engine.charClass, firstChar(token));
  return cls == 1 || cls == 2 || cls == 4 || cls == kClassNone ? cls : kClassOther;
}

void NlpTokenContent(Context& ctx, const TokenRecord& token, const uint8_t* byteClasses,
                     ClassLookup lookup, uint16_t& content) {
  content = 0;
  if (!token.text) return;
  bool twoByte = (token.flags & kFlagTwoByte) != 0;
  for (uint32_t i = 0; i < token.length;) {
    uint32_t ch = token.text[i];
    // An odd last byte of two-byte text is classed as a single byte.
    if (twoByte && i + 1 < token.length) {
      ch = ch << 8 | token.text[i + 1];
      i += 2;
    } else {
      ++i;
    }
    // Bits accumulate: characters of classes 1 and 4 give 5.
    content |= contentBit(classOf(ctx, byteClasses, lookup, ch));
  }
}

void refreshContent(Context& ctx, TokenRecord& token) {
  const EngineServices& engine = ctx.ops->engine;
  // The result lands in the token being read, which works because the loop uses only its text,
  // length and flags.
  NlpTokenContent(ctx, token, engine.byteClasses(ctx), engine.charClass, token.content);
}

}  // namespace qvx::lex::tok
