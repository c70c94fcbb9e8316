// The Chinese language handler: gathers a unit's consecutive Chinese word
// tokens into one text, finds its words, cuts the tokens to them and hangs
// the words not chosen on the tokens as alternatives.
#include <cstring>

#include "analysis/state.h"
#include "analysis/tokens/tokens.h"
#include "candidates.h"
#include "chinese.h"
#include "context/context.h"
#include "qvx/lexkern/status.h"

namespace qvx::lex {
namespace {

using tok::TokenRecord;

constexpr uint16_t kNoFirstToken = 17;
constexpr uint16_t kNoLastToken = 23;
constexpr uint16_t kNoWordAt = 129;
constexpr uint16_t kUnmapped = 96;
constexpr uint16_t kTypeLineEnd = 2;

// A Chinese word token: text, two-byte, and no letter, digit or other
// class among its characters.
bool chineseWord(const TokenRecord& t) {
  return t.type == tok::kTypeText && (t.flags & tok::kFlagTwoByte) && (t.content & 0xF) == 0 &&
         t.length > 0 && t.text;
}

bool passedOver(const TokenRecord& t) { return t.type == kTypeLineEnd || t.type == tok::kTypeShift; }

constexpr unsigned char kShiftOut = 14, kShiftIn = 15;

void makeShift(Context& ctx, TokenRecord& t) {
  t.type = tok::kTypeShift;
  t.flags = 0;
  tok::refreshContent(ctx, t);
}

// An element that begins with a shift-out can leave the shift codes in the
// text of a host page's two-byte token: they are split off as shift tokens
// of their own, so the gathered text holds pairs only and no cut counts a
// shift byte. `t` ends on the token of the pairs.
uint16_t separateShiftCodes(Context& ctx, TokenRecord*& t, TokenRecord*& unitLast) {
  if (t->type != tok::kTypeText || !(t->flags & tok::kFlagTwoByte) || tok::isCompound(*t) || !t->text)
    return kRcOk;
  if (t->length > 1 && t->text[0] == kShiftOut) {
    TokenRecord* rest = nullptr;
    uint16_t rc = tok::NlpSplitToken(ctx, t, 1, tok::kSelectAll, rest);
    if (rc != tok::kRcOk) return rc;
    makeShift(ctx, *t);
    if (unitLast == t) unitLast = rest;
    t = rest;
  }
  if (t->length > 1 && t->text[t->length - 1] == kShiftIn) {
    TokenRecord* rest = nullptr;
    uint16_t rc = tok::NlpSplitToken(ctx, t, t->length - 1u, tok::kSelectAll, rest);
    if (rc != tok::kRcOk) return rc;
    makeShift(ctx, *rest);
    if (unitLast == t) unitLast = rest;
  }
  return kRcOk;
}

// The tokens of one gathered text and where the unit's ends stand.
struct Run {
  TokenRecord* first = nullptr;
  TokenRecord* last = nullptr;
};

struct Unit {
  Context& ctx;
  ChineseBlock& block;
  TokenRecord*& first;
  TokenRecord*& last;
  uint16_t dictCount;
  const uint8_t* dictTokens;
  TokenRecord* lastWord = nullptr;  // the last word cut whole in this call
  bool ended = false;               // the unit was ended early, after lastWord
};

// A pool too small for the whole unit: it ends after the last word cut
// whole, and the tokens after it go back to the tokenizer, which delivers
// them in the next unit. false when no word was cut.
bool endAfterLastWord(Unit& u, Run& run) {
  if (!u.lastWord) return false;
  u.ended = true;
  run.last = u.last = u.lastWord;
  return true;
}

TokenRecord* nextOf(Context& ctx, TokenRecord* t) {
  TokenRecord* next = nullptr;
  return tok::NlpNextTokenOf(ctx, t, next) == tok::kRcOk ? next : nullptr;
}

// The run's tokens as one token (passed-over tokens inside become
// components of it).
uint16_t joinRun(Context& ctx, Run& run) {
  TokenRecord* joined = run.first;
  for (uint32_t guard = 0; joined != run.last && guard < tok::kMaxWalk; ++guard) {
    TokenRecord* next = nextOf(ctx, joined);
    if (!next) return tok::kRcUnexpected;
    bool end = next == run.last;
    uint16_t rc = tok::NlpJoinTokens(ctx, joined, next, joined);
    if (rc != tok::kRcOk) return rc;
    run.first = joined;  // the run's head stays in the list even when a later join fails
    if (end) break;
  }
  run.last = joined;
  return kRcOk;
}

// Step 6: from offset 0 the longest live word at each offset, the token
// split after it.
uint16_t cut(Unit& u, Run& run) {
  Context& ctx = u.ctx;
  ChineseBlock& b = u.block;
  run.last = run.first;
  for (size_t at = 0; at < b.textLength;) {
    ChineseCandidate* word = NlpLiveCandidateAt(b, at);
    if (!word) return kNoWordAt;
    word->state = kCandChosen;
    at += word->length;
    if (at >= b.textLength) break;
    TokenRecord* rest = nullptr;
    bool head = run.last == run.first;
    uint16_t rc = tok::NlpSplitToken(ctx, run.last, word->length, tok::kSelectNoShift, rest);
    if (rc == tok::kRcPoolFull && endAfterLastWord(u, run)) return kRcOk;
    if (rc != tok::kRcOk) return rc;
    // A compound cut after its first component gives way to that component.
    TokenRecord* front = nullptr;
    tok::NlpPrevTokenOf(ctx, rest, front);
    if (head) run.first = front;
    run.last = rest;
    u.lastWord = front;
  }
  u.lastWord = run.last;
  return kRcOk;
}

// Step 7: every live word not chosen, on the token where it starts.
uint16_t alternatives(Context& ctx, ChineseBlock& b, const Run& run, TokenRecord*& full) {
  size_t start = 0, next = 0;
  TokenRecord* t = run.first;
  for (size_t i = 0; i < b.candidateCount && t; ++i) {
    ChineseCandidate& c = b.candidates[i];
    if (c.state != kCandLive) continue;
    while (t && c.position >= (next = start + tok::tokenLength(ctx, *t, tok::kSelectNoShift))) {
      if (t == run.last) return kRcOk;
      t = nextOf(ctx, t);
      start = next;
    }
    if (!t) break;
    auto value = static_cast<uintptr_t>((c.position - start) | static_cast<uint32_t>(c.length) << 16);
    uint16_t rc = tok::NlpAddProperty(ctx, t, kPropAlternative, value, 0);
    if (rc == tok::kRcPoolFull) full = t;
    if (rc != tok::kRcOk) return rc;
    c.state = kCandReported;
  }
  return kRcOk;
}

// A long text is taken a window at a time: the unit ends after the
// window's words but the last (which the window may have cut short), and
// the rest goes back to the tokenizer for the next unit, so no call looks up
// far more text than one unit can deliver.
constexpr size_t kWindowBytes = 1024;

uint16_t processText(Unit& u, Run& run) {
  ChineseBlock& b = u.block;
  const bool windowed = b.textLength > kWindowBytes;
  if (windowed) b.textLength = kWindowBytes;
  b.text[b.textLength] = b.text[b.textLength + 1] = 0;
  uint16_t rc = u.ctx.ops->engine.hostToPc(u.ctx, b.text);
  if (rc == kUnmapped) rc = kRcOk;
  if (rc == kRcOk) rc = NlpFindChineseCandidates(u.ctx, b, u.dictCount, u.dictTokens);
  bool firstIsUnit = run.first == u.first, lastIsUnit = run.last == u.last;
  TokenRecord* wordBefore = u.lastWord;  // the last word of the texts before this one
  if (rc == kRcOk) rc = joinRun(u.ctx, run);
  if (rc == kRcOk) rc = cut(u, run);
  // A failed join or cut leaves run.last on the last token still in the list.
  // The unit's ends follow the tokens that took their place.
  if (firstIsUnit) u.first = run.first;
  if (lastIsUnit && !u.ended) u.last = run.last;
  TokenRecord* full = nullptr;
  if (rc == kRcOk) rc = alternatives(u.ctx, b, run, full);
  // The alternatives of the words before `full` are all there: the unit
  // ends after them. A window's last word may go on past it.
  TokenRecord* endBefore = full ? full : windowed && rc == kRcOk && !u.ended ? run.last : nullptr;
  if (endBefore) {
    TokenRecord* before = nullptr;
    u.lastWord = endBefore == run.first ? wordBefore : (tok::NlpPrevTokenOf(u.ctx, endBefore, before), before);
    if (endAfterLastWord(u, run)) rc = kRcOk;
  }
  b.textLength = 0;
  return rc;
}

// Appends a token's text; the buffers hold its length and two more bytes.
uint16_t gather(Unit& u, const TokenRecord& t) {
  ChineseBlock& b = u.block;
  size_t need = b.textLength + t.length + 2;
  if (NlpGrowChinese(u.ctx, b, need, 0) != kRcOk) return kRcNoMemory;
  std::memcpy(b.text + b.textLength, t.text, t.length);
  b.textLength += t.length;
  return kRcOk;
}

uint16_t walk(Unit& u) {
  Run run;
  auto flush = [&]() -> uint16_t {
    if (!run.first) return kRcOk;
    uint16_t rc = processText(u, run);
    TokenRecord* resume = run.last;
    run = Run{};
    run.last = resume;  // where the walk goes on from
    return rc;
  };
  TokenRecord* t = u.first;
  for (uint32_t guard = 0; t && guard < tok::kMaxWalk; ++guard) {
    uint16_t rc = separateShiftCodes(u.ctx, t, u.last);
    if (rc != kRcOk) return rc;
    bool atLast = t == u.last;
    if (chineseWord(*t)) {
      if (run.first && u.block.textLength + t->length > kChineseMaxText) rc = flush();
      if (rc == kRcOk && !u.ended) rc = gather(u, *t);
      if (rc != kRcOk || u.ended) return rc;
      if (!run.first) run.first = t;
      run.last = t;
      if (t->trail) {
        rc = flush();
        t = run.last;
      }
    } else if (!passedOver(*t)) {
      if (run.first) {
        rc = flush();
        // The token itself is unchanged; go on after it.
      }
      if (rc == kRcOk && !u.ended) u.lastWord = t;
    }
    if (rc != kRcOk || u.ended) return rc;
    if (atLast) {
      rc = run.first ? flush() : kRcOk;
      return rc;
    }
    t = nextOf(u.ctx, t);
  }
  return kRcOk;
}

}  // namespace

uint16_t NlpChineseHandler(Context& ctx, TokenRecord*& first, TokenRecord*& last, uint16_t dictCount,
                           const uint8_t* dictTokens) {
  if (!first) return kNoFirstToken;
  if (!last) return kNoLastToken;
  if (!ctx.analysis || !ctx.analysis->language.chinese) return kRcNoMemory;
  auto& block = *static_cast<ChineseBlock*>(ctx.analysis->language.chinese);
  block.codePage = ctx.ops->engine.codePage(ctx);
  block.textLength = 0;
  Unit unit{ctx, block, first, last, dictCount, dictTokens};
  uint16_t rc = walk(unit);
  block.textLength = 0;
  return rc;
}

}  // namespace qvx::lex
