// Functions 257-259: the text as a token list in the reply area, delivered
// in batches of words (257) or units (258, 259), with continuation.
#include <algorithm>
#include <iterator>

#include "analysis/state.h"
#include "context/context.h"
#include "qvx/lexkern/status.h"
#include "tokenizer.h"

namespace qvx::lex {

using tok::TokenRecord;

namespace {

constexpr uint32_t kFaultUnknownAnswer = 845;
constexpr char kModule[] = "LXTOKEN";
constexpr uint16_t kNothingAtAll = 64;
constexpr uint16_t kWords = 257;
constexpr uint16_t kUnits = 258;
constexpr uint16_t kHandledUnits = 259;

// Answers that end a batch with nothing more to come.
constexpr uint16_t kBatchEnds[] = {11, 13, 15, 19, 22, 31, 35, 45, 60, 62, 93, 109, 124, 126};

bool endsBatch(uint16_t rc) {
  return std::find(std::begin(kBatchEnds), std::end(kBatchEnds), rc) != std::end(kBatchEnds);
}

// Frees every token after `token` (the tokens of a step that does not
// count, or the breaker's look-ahead).
void dropAfter(Context& ctx, TokenRecord* token) {
  for (uint32_t guard = 0; guard < tok::kMaxWalk; ++guard) {
    TokenRecord* next = nullptr;
    if (tok::NlpNextTokenOf(ctx, token, next) != kTokOk) return;
    tok::NlpUnlinkToken(ctx, next);
    tok::NlpFreeToken(ctx, next);
  }
}

// Where the breaker stood after the unit's last token (or after the
// nearest token before it that it made); `fallback` when none.
TokPos positionAfter(Context& ctx, TokenRecord* last, const TokPos& fallback) {
  TokenRecord* t = last;
  for (uint32_t guard = 0; t && guard < tok::kMaxWalk; ++guard) {
    TokPos pos;
    if (NlpPosAfterToken(ctx, t, pos)) return pos;
    TokenRecord* prev = nullptr;
    if (tok::NlpPrevTokenOf(ctx, t, prev) != kTokOk) break;
    t = prev;
  }
  return fallback;
}

// The text where a token begins (a compound's in its first component).
const unsigned char* textOf(Context& ctx, TokenRecord* t) {
  if (tok::isCompound(*t)) t = tok::componentAt(ctx, t, 1);
  return t && t->length > 0 ? t->text : nullptr;
}

// A handler whose words outgrew the pool ends the unit early and leaves
// the rest of its tokens after the unit's new last: they are dropped and
// their text goes back to the breaker, so the next unit delivers it.
void giveBackRest(Context& ctx, TokenRecord* last, const TokPos& unitStart) {
  const unsigned char* rest = nullptr;
  TokenRecord* t = last;
  for (uint32_t guard = 0; !rest && guard < tok::kMaxWalk; ++guard) {
    TokenRecord* next = nullptr;
    if (tok::NlpNextTokenOf(ctx, t, next) != kTokOk) return;
    rest = textOf(ctx, next);
    t = next;
  }
  TokPos pos;
  if (!rest || !NlpTokPositionAt(ctx, unitStart, rest, pos)) return;
  dropAfter(ctx, last);
  NlpSetTokPosition(ctx, pos);
}

// One unit of the stream, with the look-ahead given back and, for 259, the
// language handler run over it.
uint16_t unitStep(Context& ctx, const LX_CB& cb, const StreamRequest& rq, TokenRecord* pos,
                  const TokPos& before, TokenRecord*& last) {
  TokenRecord* first = nullptr;
  uint16_t rc = NlpStreamUnit(ctx, rq, pos, first, last);
  if (rc != kTokOk) return rc;
  TokPos end = positionAfter(ctx, last, before);
  dropAfter(ctx, last);
  NlpSetTokPosition(ctx, end);
  if (cb.lx_func_code != kHandledUnits) return kTokOk;
  LanguageHandler handler = ctx.analysis->language.handler;
  if (!handler) return kRcNoHandler;
  rc = handler(ctx, first, last, rq.dictCount, rq.dictTokens);
  if (rc == kTokOk) giveBackRest(ctx, last, before);
  // A handler that refuses the page leaves the unit as it came: it is
  // delivered uncut, not lost with the batch.
  return rc == kNothingAtAll || rc == kRcCodePage ? kTokOk : rc;
}

uint16_t step(Context& ctx, const LX_CB& cb, const StreamRequest& rq, TokenRecord* pos,
              const TokPos& before, TokenRecord*& last) {
  switch (cb.lx_func_code) {
    case kWords: return NlpBreakToken(ctx, last);
    case kUnits:
    case kHandledUnits: return unitStep(ctx, cb, rq, pos, before, last);
    default: return kRcUnknownFunction;
  }
}

// The caller's position to go on from: the element and the byte where the
// iterator stands.
void nextPosition(LX_CB& cb, Context& ctx) {
  const TokState& st = ctx.analysis->tokenizer;
  TokPos pos = NlpTokPosition(ctx);
  if (pos.mark.element >= st.elementCount) return;
  const LX_ELEMENT& e = st.elements[pos.mark.element];
  cb.lx_next_elemt_p = const_cast<LX_ELEMENT*>(&e);
  cb.lx_next_char_p = e.lx_data_p && pos.mark.offset <= e.lx_data_len ? e.lx_data_p + pos.mark.offset
                                                                     : nullptr;
}

uint16_t startBatch(LX_CB& cb, Context& ctx) {
  TokState& st = ctx.analysis->tokenizer;
  if (cb.lx_rqst_type == 0) {
    if (!cb.lx_elements_p || cb.lx_elements_ct == 0) return kRcNoElements;
    st.more = false;
    if (uint16_t rc = NlpOpenTokText(ctx, cb.lx_elements_p, cb.lx_elements_ct); rc != kTokOk)
      return rc;
  } else {
    if (!st.more || !st.iter) return kRcNoContinuation;
    st.more = false;
    st.full = false;
  }
  uint16_t rc = tok::NlpStartTokenList(ctx);
  if (rc == kTokAreaTooSmall) st.more = true;
  return rc;
}

}  // namespace

uint16_t NlpTokenize(LX_CB& cb, Context& ctx, void*& firstToken, bool& more) {
  firstToken = nullptr;
  more = false;
  cb.lx_delivered_out_units = 0;
  if (!ctx.analysis) return kRcNoHandler;
  // The token arrays hold 20 each: a larger count would read past them.
  if (cb.lx_dict_tkns_ct > LX_MAX_DICT_TKNS || cb.lx_abbr_tkns_ct > LX_MAX_DICT_TKNS)
    return kRcTokenCount;
  TokState& st = ctx.analysis->tokenizer;
  uint16_t rc = startBatch(cb, ctx);
  if (rc != kTokOk) {
    more = st.more;
    return rc;
  }
  const StreamRequest rq{cb.lx_dict_tkns, cb.lx_dict_tkns_ct, cb.lx_abbr_tkns, cb.lx_abbr_tkns_ct};
  uint32_t unitsLeft = cb.lx_out_units ? cb.lx_out_units : UINT32_MAX;
  TokenRecord* head = tok::NlpListHead(ctx);
  TokenRecord* pos = head;
  uint32_t delivered = 0;
  do {
    TokPos before = NlpTokPosition(ctx);
    TokenRecord* last = nullptr;
    rc = step(ctx, cb, rq, pos, before, last);
    if (rc == kTokOk || rc == kTokNothing) {
      pos = last;
      ++delivered;
      if (--unitsLeft == 0 && rc == kTokOk) rc = kTokMoreUnits;
    } else {
      // A step that fails leaves none of its tokens and gives its text back,
      // so the continuation delivers the unit once.
      dropAfter(ctx, pos);
      NlpSetTokPosition(ctx, before);
    }
  } while (rc == kTokOk || rc == kTokNothing);
  if (rc == kTokFull) st.full = true;
  if (rc == kTokFull && delivered == 0) rc = kTokAreaTooSmall;
  if (rc != kTokMoreUnits && rc != kTokFull && rc != kTokAreaTooSmall && !endsBatch(rc)) {
    recordFault(ctx, kFaultUnknownAnswer, kModule);
    rc = kRcUnexpected;
  }
  // A unit that a pool of the largest size cannot hold (a word of too many
  // pieces) never fits: 93 once, without asking for a larger area for ever.
  bool neverFits = rc == kTokAreaTooSmall && tok::poolAtLimit(ctx, ctx.listPool);
  more = !neverFits && (rc == kTokMoreUnits || rc == kTokFull || rc == kTokAreaTooSmall);
  st.more = more;
  cb.lx_delivered_out_units = delivered;
  TokenRecord* first = nullptr;
  if (delivered > 0 && tok::NlpNextTokenOf(ctx, head, first) == kTokOk) firstToken = first;
  if (more && ctx.ops->engine.iterSet(ctx) == 2) nextPosition(cb, ctx);
  return rc;
}

}  // namespace qvx::lex
