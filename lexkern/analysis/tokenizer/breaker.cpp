// The word breaker: cuts the text of an element list into pieces (words,
// single delimiters, shift characters) with the blanks that follow them, and
// makes word tokens of them.
#include "analysis/state.h"
#include "context/context.h"
#include "qvx/lexkern/status.h"
#include "tokenizer.h"

namespace qvx::lex {

using tok::TokenRecord;

namespace {

// Reads characters through the engine's iterator, gathers them into a piece until the boundary
// rule, a blank or a shift character ends it, and hands the piece to a delivery step chosen by the
// caller. The token delivery makes a token of each piece and joins the parts of one call. The
// reading position lives in the context's tokenizer state as an iterator mark plus the character
// before it, and the two must move together. NlpOpenTokText has to come first, since the other
// calls read on from that state.
constexpr uint32_t kShiftOut = 14;
constexpr uint32_t kShiftIn = 15;
constexpr uint16_t kFlagTwoByte = 2;
constexpr uint16_t kFlagShiftText = 0x42;
constexpr uint16_t kOtherElement = 15;

TokState& stateOf(Context& ctx) { return ctx.analysis->tokenizer; }

// The breaker's view of the iterator: the current character with its
// answer, element type and address, the character before it, and the
// position just before it (to give it back to the next piece).
struct Scanner {
  Context& ctx;
  const EngineServices& e;
  TokState& st;
  uint32_t prev;
  uint32_t cur = 0;
  uint16_t rc = 0;
  const unsigned char* addr = nullptr;
  uint8_t type = 0;
  TokPos before{};

  explicit Scanner(Context& c) : ctx(c), e(c.ops->engine), st(stateOf(c)), prev(st.prev) {}

  void load() {
    // Marked before the read, so that giveBack undoes exactly one character.
    e.iterSave(st.iter, before.mark);
    before.prev = prev;
    rc = e.iterNext(st.iter, cur);
    addr = e.iterAddr(st.iter);
    type = e.iterElemType(st.iter);
  }
  void advance() {
    prev = cur;
    load();
  }
  bool readable() const { return rc == kTokOk || rc == kTokSplit; }
  bool text() const { return readable() && type == 1; }
  // The character after the current one (0 when none or not text).
  uint32_t peek() {
    IterMark mark;
    e.iterSave(st.iter, mark);
    uint32_t next = 0;
    uint16_t r = e.iterNext(st.iter, next);
    // Asked for before the restore, while the iterator still stands on the character just read.
    uint8_t t = e.iterElemType(st.iter);
    e.iterRestore(st.iter, mark);
    return (r == kTokOk || r == kTokSplit) && t == 1 ? next : 0;
  }
  // Gives the current character back: the next read starts with it.
  void giveBack() {
    e.iterRestore(st.iter, before.mark);
    prev = before.prev;
    // The scanner writes its predecessor back only here. Code that stops without giving back must
    // store st.prev itself, as NlpSkipElement does, or the next piece is judged against a stale
    // character.
    st.prev = prev;
  }
  uint16_t cls(uint32_t ch) { return NlpCharClass(ctx, ch); }
};

void startPiece(Piece& p, const Scanner& s) {
  p = Piece{};
  p.type = tok::kTypeText;
  p.start = s.addr;
}

// Lengths count bytes, so 0x82A0 adds 2. Wide characters add no class bits: a piece made only of
// them keeps classes 0, which writeElement relies on when it tells words from the rest.
void takeChar(Piece& p, uint32_t ch, uint16_t cls, bool shiftMode) {
  if (cls != kClassWide) p.classes |= cls;
  p.length = static_cast<uint16_t>(p.length + (ch >= 256 ? 2 : 1));
  if (ch >= 256) p.flags = shiftMode ? kFlagShiftText : kFlagTwoByte;
}

bool isShift(const Scanner& s) {
  return s.st.shiftMode && (s.cur == kShiftOut || s.cur == kShiftIn);
}

}  // namespace

uint16_t NlpBreakPiece(Context& ctx, DeliveryStep step, void* state) {
  Scanner s(ctx);
  s.load();
  if (s.rc == kRcNoData) {
    s.giveBack();
    return kRcNoData;
  }
  Piece p;
  startPiece(p, s);
  bool delivered = false;
  bool delimiterRun = false;  // the piece is a delimiter (and its repeats)
  uint32_t pair = 0;
  while (s.text() && s.cls(s.cur) != kClassBlank && !isShift(s)) {
    uint16_t C = s.cls(s.cur);
    uint32_t next = s.peek();
    bool boundary = NlpIsBoundary(s.cls(s.prev), C, s.cls(next), s.prev, s.cur, next, pair);
    if (p.length == 0) {
      // A delimiter that is no boundary may open a word: in ".5" after a blank, a point whose
      // class has the before-digit bit leaves this false, and the 5 joins it. In "(a" the rule
      // sees no cut before a unless the bracket's class repeats, so this flag is what ends the
      // piece there.
      delimiterRun = (C & kClassDelimiter) && boundary;
    } else if (boundary || (delimiterRun && !(C & kClassDelimiter))) {
      break;
    } else if (s.rc == kTokSplit) {
      // A new element or a change of width: what was gathered goes out, and
      // the caller joins the parts.
      p.ending = s.cur;
      uint16_t rc = step(ctx, p, state);
      delivered = true;
      if (rc != kTokOk) {
        // Parts delivered earlier in this call are not undone here; NlpBreakToken and writeWords
        // go back to the position they saved.
        s.giveBack();
        return rc;
      }
      startPiece(p, s);
    }
    takeChar(p, s.cur, C, s.st.shiftMode != 0);
    s.advance();
  }
  // A shift character is a piece of its own, without trail. One that follows gathered text only
  // ends that piece and is delivered by the next call. Advancing and then giving back consumes
  // just the shift character.
  if (p.length == 0 && !delivered && s.text() && isShift(s)) {
    p.type = tok::kTypeShift;
    p.length = 1;
    p.classes = s.cls(s.cur);
    s.advance();
    s.giveBack();
    return step(ctx, p, state);
  }
  p.ending = s.text() ? s.cur : 0;
  // "ab  c" goes out with length 2, a blank as its ending and trail 2. Blanks at the very start
  // make a piece of length 0 that has only a trail.
  while (s.text() && s.cls(s.cur) == kClassBlank) {
    p.trail = static_cast<uint16_t>(p.trail + (s.cur >= 256 ? 2 : 1));
    s.advance();
  }
  uint16_t status = s.rc;
  s.giveBack();
  if (p.length == 0 && p.trail == 0) {
    if (delivered) return kTokOk;
    return status == kTokSplit ? kTokOk : status;
  }
  return step(ctx, p, state);
}

// Only the pointer to the elements is kept, and elementToken reads them later, so the array must
// outlive the breaking of the text. The remembered positions are cleared because they belong to
// the text before.
uint16_t NlpOpenTokText(Context& ctx, const LX_ELEMENT* elements, uint16_t count) {
  TokState& st = stateOf(ctx);
  const EngineServices& e = ctx.ops->engine;
  st.iter = e.iterOpen(ctx, st.iter, elements, count, IterMode::Breaker);
  if (!st.iter) return kRcNoMemory;
  st.elements = elements;
  st.elementCount = count;
  st.prev = 0;
  st.shiftMode = e.iterShiftMode(ctx);
  st.afterNext = 0;
  for (TokPosAfter& a : st.after) a = {};
  return kTokOk;
}

TokPos NlpTokPosition(Context& ctx) {
  TokState& st = stateOf(ctx);
  TokPos pos{};
  ctx.ops->engine.iterSave(st.iter, pos.mark);
  pos.prev = st.prev;
  return pos;
}

void NlpSetTokPosition(Context& ctx, const TokPos& pos) {
  TokState& st = stateOf(ctx);
  ctx.ops->engine.iterRestore(st.iter, pos.mark);
  st.prev = pos.prev;
}

// Walks forward character by character until one starts at the given address, and returns the
// position just before it. An address ahead of the starting position, or inside a two-byte
// character, is not found and leaves out unchanged. The reading position is put back either way.
bool NlpTokPositionAt(Context& ctx, const TokPos& from, const unsigned char* text, TokPos& out) {
  TokState& st = stateOf(ctx);
  const EngineServices& e = ctx.ops->engine;
  const TokPos saved = NlpTokPosition(ctx);
  NlpSetTokPosition(ctx, from);
  uint32_t prev = from.prev;
  bool found = false;
  for (;;) {
    IterMark mark;
    e.iterSave(st.iter, mark);
    uint32_t ch = 0;
    uint16_t rc = e.iterNext(st.iter, ch);
    if (rc != kTokOk && rc != kTokSplit) break;
    if (e.iterAddr(st.iter) == text) {
      out = TokPos{mark, prev};
      found = true;
      break;
    }
    prev = ch;
  }
  NlpSetTokPosition(ctx, saved);
  return found;
}

uint8_t NlpPeekElementType(Context& ctx, uint16_t& rc) {
  Scanner s(ctx);
  s.load();
  rc = s.rc;
  uint8_t type = s.readable() ? s.type : 0;
  s.giveBack();
  return type;
}

uint32_t NlpSkipElement(Context& ctx) {
  Scanner s(ctx);
  s.load();
  s.prev = s.cur;
  s.st.prev = s.cur;
  IterMark after;
  s.e.iterSave(s.st.iter, after);
  // The mark now stands past the element just read, so a mark at element 3 means index 2.
  return after.element > 0 ? after.element - 1 : 0;
}

namespace {

// The token delivery: each piece a token, the later pieces of one call
// joined to the first.
struct TokenDelivery {
  TokenRecord* token = nullptr;
  tok::PropertyRecord* lastPart = nullptr;  // the token's last component, once it has any
};

// The first piece becomes the token, and each later one is appended to the list and then joined to
// it. After a failed join only the new piece is removed; the token gathered so far stays in the
// delivery for NlpBreakToken to free. Masking with 15 drops the delimiter bits 16 to 128.
uint16_t deliverToken(Context& ctx, const Piece& p, void* state) {
  auto& d = *static_cast<TokenDelivery*>(state);
  TokenRecord* t = tok::NlpNewToken(ctx, p.type, p.trail, p.flags,
                                    const_cast<unsigned char*>(p.start), p.length,
                                    static_cast<uint16_t>(p.classes & 15));
  if (!t) return kTokFull;
  tok::NlpAppendToken(ctx, t);
  if (!d.token) {
    d.token = t;
    return kTokOk;
  }
  TokenRecord* joined = nullptr;
  if (tok::NlpJoinNextPiece(ctx, d.token, t, d.lastPart, joined) != kTokOk) {
    tok::NlpUnlinkToken(ctx, t);
    tok::NlpFreeToken(ctx, t);
    return kTokFull;
  }
  d.token = joined;
  return kTokOk;
}

void rememberPosition(Context& ctx, const TokenRecord* token) {
  TokState& st = stateOf(ctx);
  // The oldest entry is overwritten, so a position can be found for the last kTokPosRing tokens
  // only.
  TokPosAfter& slot = st.after[st.afterNext++ % kTokPosRing];
  slot.token = tok::handleOf(ctx, token);
  slot.pos = NlpTokPosition(ctx);
}

// A token of a non-text element over the whole element, with the blanks
// that follow it as its trail.
uint16_t elementToken(Context& ctx, uint8_t type, TokenRecord*& out) {
  TokState& st = stateOf(ctx);
  uint32_t index = NlpSkipElement(ctx);
  const LX_ELEMENT* e = index < st.elementCount ? &st.elements[index] : nullptr;
  TokenRecord* t = tok::NlpNewToken(ctx, type, 0, 0, e ? e->lx_data_p : nullptr,
                                    e ? e->lx_data_len : 0, 0);
  if (!t) return kTokFull;
  Scanner s(ctx);
  s.load();
  while (s.text() && s.cls(s.cur) == kClassBlank) {
    t->trail = static_cast<uint16_t>(t->trail + (s.cur >= 256 ? 2 : 1));
    s.advance();
  }
  s.giveBack();
  tok::NlpAppendToken(ctx, t);
  out = t;
  return kTokOk;
}

}  // namespace

// Success always comes with a token in out. When making a token fails, the saved position is
// restored, so the next call meets the same text again.
uint16_t NlpBreakToken(Context& ctx, TokenRecord*& out) {
  out = nullptr;
  TokPos saved = NlpTokPosition(ctx);
  uint16_t rc = kTokOk;
  uint8_t type = NlpPeekElementType(ctx, rc);
  if (rc == kTokEnd || rc == kRcNoData) return rc;
  if (type == 1) {
    TokenDelivery d;
    rc = NlpBreakPiece(ctx, deliverToken, &d);
    if ((rc == kTokOk || rc == kTokSplit) && d.token) {
      out = d.token;
      rememberPosition(ctx, out);
      return kTokOk;
    }
    if (d.token) {
      tok::NlpUnlinkToken(ctx, d.token);
      tok::NlpFreeToken(ctx, d.token);
    }
    NlpSetTokPosition(ctx, saved);
    // A break that gave no token is reported as the end, so a caller looping on kTokOk gets no
    // null token.
    return rc == kTokOk ? kTokEnd : rc;
  }
  // Returned with the element still unread, so a repeated call gives the same answer.
  if (type < tok::kTypeText || type > kTypeElementMark) return kOtherElement;
  rc = elementToken(ctx, type, out);
  if (rc != kTokOk) {
    NlpSetTokPosition(ctx, saved);
    return rc;
  }
  rememberPosition(ctx, out);
  return kTokOk;
}

bool NlpPosAfterToken(Context& ctx, const TokenRecord* token, TokPos& pos) {
  TokState& st = stateOf(ctx);
  LX_HTOKEN handle = tok::handleOf(ctx, token);
  // Cleared ring slots hold handle 0 and would otherwise match.
  if (handle == 0) return false;
  for (uint32_t i = 0; i < kTokPosRing; ++i) {
    const TokPosAfter& a = st.after[(st.afterNext - 1 - i) % kTokPosRing];
    if (a.token == handle) {
      pos = a.pos;
      return true;
    }
  }
  return false;
}

}  // namespace qvx::lex
