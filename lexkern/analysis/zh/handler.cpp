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
};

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
uint16_t cut(Context& ctx, ChineseBlock& b, Run& run) {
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
    if (rc != tok::kRcOk) return rc;
    // A compound cut after its first component gives way to that component.
    TokenRecord* front = nullptr;
    tok::NlpPrevTokenOf(ctx, rest, front);
    if (head) run.first = front;
    run.last = rest;
  }
  return kRcOk;
}

// Step 7: every live word not chosen, on the token where it starts.
uint16_t alternatives(Context& ctx, ChineseBlock& b, const Run& run) {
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
    if (rc != tok::kRcOk) return rc;
    c.state = kCandReported;
  }
  return kRcOk;
}

uint16_t processText(Unit& u, Run& run) {
  ChineseBlock& b = u.block;
  b.text[b.textLength] = b.text[b.textLength + 1] = 0;
  uint16_t rc = engineServicesOf(u.ctx).hostToPc(u.ctx, b.text);
  if (rc == kUnmapped) rc = kRcOk;
  if (rc == kRcOk) rc = NlpFindChineseCandidates(u.ctx, b, u.dictCount, u.dictTokens);
  bool firstIsUnit = run.first == u.first, lastIsUnit = run.last == u.last;
  if (rc == kRcOk) rc = joinRun(u.ctx, run);
  if (rc == kRcOk) rc = cut(u.ctx, b, run);
  // A failed join or cut leaves run.last on the last token still in the list.
  // The unit's ends follow the tokens that took their place.
  if (firstIsUnit) u.first = run.first;
  if (lastIsUnit) u.last = run.last;
  if (rc == kRcOk) rc = alternatives(u.ctx, b, run);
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
    bool atLast = t == u.last;
    uint16_t rc = kRcOk;
    if (chineseWord(*t)) {
      if (run.first && u.block.textLength + t->length > kChineseMaxText) rc = flush();
      if (rc == kRcOk) rc = gather(u, *t);
      if (rc != kRcOk) return rc;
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
    }
    if (rc != kRcOk) return rc;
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
  block.codePage = ctx.currentPage ? static_cast<uint16_t>(ctx.currentPage->number) : 0;
  block.textLength = 0;
  Unit unit{ctx, block, first, last, dictCount, dictTokens};
  uint16_t rc = walk(unit);
  block.textLength = 0;
  return rc;
}

}  // namespace qvx::lex
