// The token-stream pass: one unit (sentence) of tokens a call, begun by a
// unit-start token and ended at a sentence end, a cut of non-text elements,
// the budget or the end of the text.
#include "analysis/state.h"
#include "context/context.h"
#include "qvx/lexkern/status.h"
#include "tokenizer.h"

namespace qvx::lex {

using tok::TokenRecord;

namespace {

constexpr uint32_t kUnitBudget = 256;

bool wanted(const TokenRecord& t, uint16_t type) {
  return type == 0 ? t.type != tok::kTypeShift : t.type == type;
}

// The element a unit without text starts in: the first one from where the
// breaker stood at the unit's start that still has something to read.
const LX_ELEMENT* elementAt(const TokState& st, const IterMark& at) {
  size_t e = at.element;
  if (e < st.elementCount && st.elements[e].lx_type == 1 && at.offset >= st.elements[e].lx_data_len &&
      e + 1 < st.elementCount)
    ++e;
  return e < st.elementCount ? &st.elements[e] : nullptr;
}

// The address of the element whose text holds the first text of the unit;
// for a unit without text, the element it starts in (`start`).
const LX_ELEMENT* elementOfUnit(Context& ctx, TokenRecord* unitStart, TokenRecord* last,
                                const IterMark& start) {
  const TokState& st = ctx.analysis->tokenizer;
  TokenRecord* t = unitStart;
  for (uint32_t guard = 0; t && guard < tok::kMaxWalk; ++guard) {
    if (t->text && t->length > 0) {
      for (uint16_t i = 0; i < st.elementCount; ++i) {
        const LX_ELEMENT& e = st.elements[i];
        if (e.lx_data_p && t->text >= e.lx_data_p && t->text < e.lx_data_p + e.lx_data_len)
          return &e;
      }
    }
    if (t == last) break;
    TokenRecord* n = nullptr;
    if (tok::NlpNextTokenOf(ctx, t, n) != kTokOk) break;
    t = n;
  }
  return elementAt(st, start);
}

TokenRecord* lastOfList(Context& ctx) {
  TokenRecord* head = tok::NlpListHead(ctx);
  return head ? tok::tokenAt(ctx, head->prev) : nullptr;
}

// A type-2 token after another type-2 token takes in the type-2 tokens
// that follow and cuts the unit after them; type 3 and 4 cut before.
uint16_t nonTextRule(Context& ctx, TokenRecord* before, TokenRecord* t, TokenRecord*& last) {
  if (t->type == kTypeUnitStart || t->type == kTypeUnitMark) {
    last = before;
    return kTokUnitCut;
  }
  last = t;
  if (t->type != kTypeLineMark || before->type != kTypeLineMark) return kTokOk;
  for (;;) {
    TokenRecord* n = nullptr;
    uint16_t rc = NlpNextTokenOfType(ctx, last, 0, n);
    if (rc == kTokEnd || (rc == kTokOk && n->type != kTypeLineMark)) break;
    if (rc != kTokOk) return rc;
    last = n;
  }
  return kTokUnitCut;
}

// The unit's start token: found, or made after the start token (or after a
// type-4 token that opens the unit).
uint16_t findUnitStart(Context& ctx, TokenRecord* start, TokenRecord*& first,
                       TokenRecord*& unitStart) {
  TokenRecord* t = nullptr;
  uint16_t rc = NlpNextTokenOfType(ctx, start, 0, t);
  if (rc != kTokOk) return rc;
  TokenRecord* after = start;
  first = nullptr;
  if (t->type == kTypeUnitMark) {
    first = after = t;
    TokenRecord* n = nullptr;
    rc = NlpNextTokenOfType(ctx, t, 0, n);
    if (rc != kTokOk && rc != kTokEnd) return rc;
    t = rc == kTokOk ? n : nullptr;
  }
  if (t && t->type == kTypeUnitStart) {
    unitStart = t;
  } else {
    unitStart = tok::NlpNewToken(ctx, kTypeUnitStart, 0, 0, nullptr, 0, 0);
    if (!unitStart) return kTokFull;
    tok::NlpInsertTokenAfter(ctx, after, unitStart);
  }
  if (!first) first = unitStart;
  return kTokOk;
}

}  // namespace

uint16_t NlpNextTokenOfType(Context& ctx, TokenRecord* token, uint16_t type, TokenRecord*& out) {
  out = nullptr;
  TokenRecord* t = token;
  for (uint32_t guard = 0; guard < tok::kMaxWalk; ++guard) {
    TokenRecord* n = nullptr;
    if (tok::NlpNextTokenOf(ctx, t, n) != kTokOk) {
      uint16_t rc = NlpBreakToken(ctx, n);
      if (rc != kTokOk) return rc;
    }
    if (wanted(*n, type)) {
      out = n;
      return kTokOk;
    }
    t = n;
  }
  return kTokEnd;
}

uint16_t NlpPrevTokenOfType(Context& ctx, TokenRecord* token, uint16_t type, TokenRecord*& out) {
  out = nullptr;
  TokenRecord* t = token;
  for (uint32_t guard = 0; guard < tok::kMaxWalk; ++guard) {
    TokenRecord* p = nullptr;
    if (tok::NlpPrevTokenOf(ctx, t, p) != kTokOk) return kTokEnd;
    if (p->type == kTypeUnitStart) {
      out = p;
      return kTokUnitStartMet;
    }
    if (wanted(*p, type)) {
      out = p;
      return kTokOk;
    }
    t = p;
  }
  return kTokEnd;
}

uint16_t NlpStreamUnit(Context& ctx, const StreamRequest& rq, TokenRecord* start,
                       TokenRecord*& unitFirst, TokenRecord*& unitLast) {
  TokenRecord* unitStart = nullptr;
  const IterMark begin = NlpTokPosition(ctx).mark;
  uint16_t rc = findUnitStart(ctx, start, unitFirst, unitStart);
  if (rc != kTokOk) return rc;
  TokenRecord* cur = unitStart;
  TokenRecord* last = unitStart;
  uint32_t walked = 0;
  for (;;) {
    if (walked == kUnitBudget) {
      rc = kTokUnitCut;
      break;
    }
    TokenRecord* n = nullptr;
    rc = NlpNextTokenOfType(ctx, cur, 0, n);
    if (rc == kTokEnd) {
      // Trailing shift and element tokens belong to the last unit.
      last = lastOfList(ctx);
      break;
    }
    if (rc != kTokOk) return rc;
    ++walked;
    if (n->type != tok::kTypeText) {
      rc = nonTextRule(ctx, cur, n, last);
    } else if (n->content == kClassDelimiter) {
      last = n;
      rc = NlpSentenceEnd(ctx, rq, n, last);
    } else {
      last = n;
    }
    if (rc != kTokOk) break;
    cur = last;
  }
  if (rc != kTokUnitEnds && rc != kTokUnitCut && rc != kTokEnd) return rc;
  const bool cut = rc != kTokUnitEnds;
  unitLast = last;
  if (ctx.ops->engine.iterSet(ctx) == 2) {
    const LX_ELEMENT* element = elementOfUnit(ctx, unitStart, last, begin);
    rc = tok::NlpAddProperty(ctx, unitStart, kPropUnitElement, reinterpret_cast<uintptr_t>(element), 2);
    if (rc != kTokOk) return rc;
  }
  if (cut) {
    rc = tok::NlpAddProperty(ctx, unitStart, kPropUnitCut, 0, 2);
    if (rc != kTokOk) return rc;
  }
  return kTokOk;
}

}  // namespace qvx::lex
