// The helpers every step shares: codes of a token's text, neighbours within
// the unit, properties set once, and records taken before a step changes
// anything.
#include <cstring>
#include <vector>

#include "frame.h"

namespace qvx::lex::hand {

using namespace tok;

uint16_t smallOf(uint16_t c) {
  // The ranges must keep their gaps: 129 becomes 1, but the comma, 155, would become 27, the
  // apostrophe's code, if it were folded too.
  if ((c >= 129 && c <= 154) || (c >= 157 && c <= 184) || (c >= 187 && c <= 189)) return c - 128;
  return c;
}

// Steps index the text byte by byte and read its last byte without further tests, so they rely on
// this check having passed first.
bool plainText(const TokenRecord* t) {
  return t && t->type == kTypeText && !isCompound(*t) && !(t->flags & kFlagTwoByte) && t->text &&
         t->length > 0;
}

// Gives one code per byte, so an index into the result is also an index into t.text; stepOrdinal
// depends on that. The text is read without a null test.
std::u16string codesOf(const Frame& f, const TokenRecord& t, bool fold) {
  std::u16string out(t.length, u'\0');
  for (uint16_t i = 0; i < t.length; ++i) {
    uint16_t c = codeOf(f, t.text[i]);
    out[i] = static_cast<char16_t>(fold ? smallOf(c) : c);
  }
  return out;
}

namespace {

// The neighbour of type 1 between the unit's ends; tokens of other types
// are passed over.
TokenRecord* textNeighbour(Frame& f, TokenRecord* t, bool forward) {
  TokenRecord* at = t;
  // The step limit ends the walk even if the links should form a loop.
  for (uint32_t steps = 0; at && steps < kMaxWalk; ++steps) {
    // Tested before stepping, so the unit's end token can itself be the answer but nothing beyond
    // it is reached.
    if (at == (forward ? f.last : f.first)) return nullptr;
    TokenRecord* next = nullptr;
    if ((forward ? NlpNextTokenOf(f.ctx, at, next) : NlpPrevTokenOf(f.ctx, at, next)) != kRcOk)
      return nullptr;
    at = next;
    if (at->type == kTypeText) return at;
  }
  return nullptr;
}

}  // namespace

TokenRecord* nextText(Frame& f, TokenRecord* t) { return textNeighbour(f, t, true); }
TokenRecord* prevText(Frame& f, TokenRecord* t) { return textNeighbour(f, t, false); }

uint16_t addOnce(Frame& f, TokenRecord* t, uint16_t id, uintptr_t value) {
  // The value already stored stays even when the new one differs, and the answer is still
  // kChanged.
  if (NlpFindProperty(f.ctx, t, id)) return kChanged;
  return NlpAddProperty(f.ctx, t, id, value, 0);
}

// Called after each pairwise join, since the next one may again involve an end of the unit. first
// and last are references, so the caller's own pointers change too. The old tokens are only
// compared by address, not read.
void followJoin(Frame& f, TokenRecord* a, TokenRecord* b, TokenRecord* joined) {
  if (f.first == a || f.first == b) f.first = joined;
  if (f.last == a || f.last == b) f.last = joined;
  if (f.current == a || f.current == b) f.current = joined;
}

// Nothing is locked: the records merely lie on the free lists, so the counts must cover everything
// the step takes afterwards. joinRuns, for example, asks for one token per join and two properties
// per join, plus three and the extras for each run.
bool reserveRecords(Context& ctx, const PoolMark& mark, uint32_t tokens, uint32_t properties) {
  std::vector<TokenRecord*> t;
  std::vector<PropertyRecord*> p;
  bool ok = true;
  for (uint32_t i = 0; ok && i < tokens; ++i) {
    t.push_back(takeTokenRecord(ctx, kPool1));
    ok = t.back() != nullptr;
  }
  for (uint32_t i = 0; ok && i < properties; ++i) {
    p.push_back(takePropertyRecord(ctx, kPool1));
    ok = p.back() != nullptr;
  }
  if (!ok) {
    // This goes back to the caller's mark, not to the start of this call, so joinRuns sets its
    // mark before making its text copies.
    restorePool(mark);
    return false;
  }
  // Given back in reverse, so the free lists hand them out in taking order.
  for (auto it = p.rbegin(); it != p.rend(); ++it) releasePropertyRecord(ctx, *it);
  for (auto it = t.rbegin(); it != t.rend(); ++it) releaseTokenRecord(ctx, *it);
  return true;
}

// No terminator is added, so the length has to be kept elsewhere, as newTextRecord does for the
// joined word.
unsigned char* copyText(Context& ctx, const unsigned char* text, size_t length) {
  unsigned char* copy = NlpAllocText(ctx, length);
  if (copy && length) std::memcpy(copy, text, length);
  return copy;
}

// Stores the pointer, not the characters, so the text must live as long as the record. The value
// is a length for kJoinedWord and kAfterHyphen, but a position counted from one for
// kAfterHyphenAt.
unsigned char* newTextRecord(Context& ctx, const unsigned char* text, uint16_t value) {
  constexpr size_t kRecordBytes = sizeof(unsigned char*) + sizeof(uint16_t);
  unsigned char* record = NlpAllocText(ctx, kRecordBytes);
  if (!record) return nullptr;
  std::memcpy(record, &text, sizeof text);
  // The value follows the pointer without padding, at offset 8 with 8-byte pointers; readers must
  // use the same layout.
  std::memcpy(record + sizeof text, &value, sizeof value);
  return record;
}

}  // namespace qvx::lex::hand
