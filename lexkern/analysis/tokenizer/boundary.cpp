// The word breaker's boundary rule, and the exported delimiter services: the
// rule itself, and the replacement and read-out of a context's delimiter
// table.
#include <algorithm>
#include <cstring>

#include "analysis/state.h"
#include "context/context.h"
#include "qvx/lexkern/status.h"
#include "tokenizer.h"

namespace qvx::lex {
namespace {

// Decides whether a piece of text is cut before a character, judging that character with its two
// neighbours. Characters are first turned into classes, and the rule works on the class bits,
// needing the characters themselves only to spot repeats. The pair state is the rule's one memory:
// the caller owns it and hands it from call to call in text order. The exported services find the
// context by its handle before they do anything else.
constexpr uint16_t kRepeats = 128;
constexpr uint16_t kBetweenWordChars = 16;
constexpr uint16_t kBetweenDigits = 32;
constexpr uint16_t kBeforeDigit = 64;
constexpr uint16_t kClassBreak = 10;
constexpr uint16_t kDelimits = 97;
constexpr uint16_t kDoesNotDelimit = 98;
constexpr uint16_t kJoiningHyphen = 108;
constexpr uint16_t kNullPointer = 5;
constexpr uint16_t kHyphenCode = 28;
constexpr size_t kTableSize = 256;

bool has(uint16_t cls, uint16_t bit) { return (cls & bit) != 0; }

}  // namespace

// True means a cut before C. A repeating delimiter let into a word sets pairState to 1, and the
// next call uses it up. In "a-b", with letters of classes under 4 and a hyphen carrying bits 16
// and 128, the hyphen gives false and state 1, and b then gives false too; without the state, b
// would be cut off because its predecessor repeats.
bool NlpIsBoundary(uint16_t P, uint16_t C, uint16_t N, uint32_t p, uint32_t c, uint32_t n,
                   uint32_t& pairState) {
  bool paired = pairState == 1;
  if (paired) pairState = 0;
  if (!has(C, kClassDelimiter)) {
    if (C == kClassWide) return !(P == kClassWide || paired);
    return (P == kClassWide || has(P, kRepeats)) && !paired;
  }
  if (C == kClassBlank || C == kClassBreak) return true;
  // Blanks and breaks have already returned, so only other delimiters run together here: the
  // second hyphen of "--" stays with the first.
  if (has(C, kRepeats) && ((paired && n == c) || (!paired && c == p))) return false;
  if ((has(C, kBetweenWordChars) && P < 4 && N < 4) ||
      (has(C, kBetweenDigits) && P == kClassDigit && N == kClassDigit) ||
      (has(C, kBeforeDigit) && has(P, kClassDelimiter) && N == kClassDigit)) {
    if (has(C, kRepeats)) pairState = 1;
    return false;
  }
  return true;
}

uint16_t NlpCharClass(Context& ctx, uint32_t ch) {
  const EngineServices& e = ctx.ops->engine;
  if (ch >= 256) return e.charClass(ctx, ch);
  uint8_t cls = e.byteClasses(ctx)[ch];
  // A lead byte read alone (cut by an element end) counts as a two-byte
  // character without a class of its own.
  return cls == kClassLeadByte ? kClassWide : cls;
}

}  // namespace qvx::lex

using namespace qvx::lex;

LX_API LX_USHORT NlpIsDelimiter(LX_HNLPSERV handle, LX_ULONG previous, LX_ULONG character,
                                LX_ULONG next, LX_ULONG, LX_ULONG* pairState) {
  Context* ctx = findContext(handle);
  if (!ctx) return kRcNoContext;
  if (!pairState) return kNullPointer;
  uint16_t P = NlpCharClass(*ctx, previous);
  uint16_t C = NlpCharClass(*ctx, character);
  uint16_t N = NlpCharClass(*ctx, next);
  // Answered ahead of the rule, with pairState left as it is. "1-2" has digits on both sides and
  // goes on to the rule.
  if (character < 256 && ctx->ops->engine.charCodes(*ctx)[character] == kHyphenCode &&
      !has(P, kClassDelimiter) && !has(N, kClassDelimiter) &&
      !(P == kClassDigit && N == kClassDigit))
    return kJoiningHyphen;
  uint32_t state = *pairState;
  bool boundary = NlpIsBoundary(P, C, N, previous, character, next, state);
  *pairState = state;
  return boundary ? kDelimits : kDoesNotDelimit;
}

LX_API LX_USHORT NlpSetDelimTable(LX_HNLPSERV handle, const void* table, LX_ULONG length) {
  Context* ctx = findContext(handle);
  if (!ctx) return kRcNoContext;
  if (!table) return kNullPointer;
  return ctx->ops->engine.setDelimTable(*ctx, static_cast<const uint8_t*>(table), length);
}

LX_API LX_USHORT NlpQryDelimTable(LX_HNLPSERV handle, void* buffer, LX_ULONG length) {
  Context* ctx = findContext(handle);
  if (!ctx) return kRcNoContext;
  if (!buffer) return kNullPointer;
  const uint8_t* table = ctx->ops->engine.delimTable(*ctx);
  // A length of 1000 copies 256 bytes and leaves the rest of the buffer as it was.
  std::memcpy(buffer, table, std::min<size_t>(length, kTableSize));
  return kRcOk;
}
