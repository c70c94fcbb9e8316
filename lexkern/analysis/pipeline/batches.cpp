// NlpAnalyseText: the request of functions 768 and 769: check, set-up,
// batches of the token road in pool 2, and the point a continuation goes on
// from.
#include "analysis.h"
#include "analysis/state.h"
#include "analysis/tokenizer/tokenizer.h"
#include "context/context.h"
#include "qvx/lexkern/status.h"

namespace qvx::lex {

using tok::TokenRecord;

namespace {

using namespace pipe;

constexpr uint16_t kTokenStream = 259;
constexpr uint16_t kMoreUnits = 71;

// One call of the token road into pool 2; pending = its first token.
uint16_t callTokenizer(AnalysisContext& ac, const LX_CB& cb, bool first) {
  Context& ctx = *ac.context;
  LX_CB t = cb;
  t.lx_func_code = kTokenStream;
  t.lx_rqst_type = first ? 0 : 1;
  t.lx_out_units = 0;
  void* firstToken = nullptr;
  bool more = false;
  ctx.listPool = tok::kPool2;
  uint16_t rc = ctx.ops->analysis.tokenize(t, ctx, firstToken, more);
  ctx.listPool = tok::kPool1;
  ac.tokCount = t.lx_delivered_out_units;
  ac.tokNextElement = t.lx_next_elemt_p;
  ac.tokNextChar = t.lx_next_char_p;
  TokenRecord* head = tok::NlpListHead(ctx, tok::kPool2);
  ac.tokHead = head ? tok::handleOf(ctx, head) : 0;
  ac.pending = firstToken ? tok::handleOf(ctx, firstToken) : 0;
  if (rc == kRcEndOfText || (!more && (rc == kOk || rc == kMoreUnits || rc == kFull))) ac.textEnded = 1;
  return rc;
}

// The next batch of tokens in pool 2. A unit too large for the pool grows
// it and is asked for again; at the pool's cap the request ends with 93.
uint16_t nextBatch(AnalysisContext& ac, const LX_CB& cb, bool first) {
  for (;;) {
    uint16_t rc = callTokenizer(ac, cb, first);
    first = false;
    switch (rc) {
      case kRcEndOfText:
      case kOk:
      case kMoreUnits:
      case kFull:  // the batch holds whole units: analyse them, then go on
        return kOk;
      case kTooSmall: {
        uint16_t grown = NlpGrowBuffer(ac, kPool2);
        if (grown == kFull) return kTooSmall;
        if (grown != kOk) return grown;
        break;
      }
      default: return rc;
    }
  }
}

uint16_t runBatches(AnalysisContext& ac, const LX_CB& cb) {
  bool first = cb.lx_rqst_type == 0;
  if (!first && ac.pending) {
    if (uint16_t rc = NlpAnalyseBatch(ac, cb); rc != kOk) return rc;
  }
  while (!ac.textEnded) {
    if (uint16_t rc = nextBatch(ac, cb, first); rc != kOk) return rc;
    first = false;
    if (uint16_t rc = NlpAnalyseBatch(ac, cb); rc != kOk) return rc;
  }
  return kOk;
}

// The text a token starts with (for a compound, its last component's).
const unsigned char* textOf(Context& ctx, const TokenRecord* t, uint16_t& length) {
  if (tok::isCompound(*t)) {
    uint32_t n = tok::componentCount(ctx, t);
    if (const TokenRecord* last = tok::componentAt(ctx, t, n)) t = last;
  }
  length = t->length;
  return t->text;
}

// Where the caller's text goes on: the last byte of the first pending token
// that has text, and the element that holds it. A token whose text is a copy
// in the pool (an alternate text) lies in no element: the pending token
// alone carries the continuation then.
void continuationPoint(AnalysisContext& ac, LX_CB& cb) {
  Context& ctx = *ac.context;
  cb.lx_next_char_p = nullptr;
  cb.lx_next_elemt_p = nullptr;
  TokenRecord* t = tok::tokenAt(ctx, ac.pending);
  for (uint32_t guard = 0; t && guard < tok::kMaxWalk; ++guard) {
    uint16_t length = 0;
    const unsigned char* text = textOf(ctx, t, length);
    if (text && length > 0) {
      const unsigned char* at = text + length - 1;
      cb.lx_next_char_p = const_cast<LX_UCHAR*>(at);
      for (uint16_t e = 0; e < cb.lx_elements_ct; ++e) {
        const LX_ELEMENT& el = cb.lx_elements_p[e];
        if (el.lx_data_p && at >= el.lx_data_p && at < el.lx_data_p + el.lx_data_len) {
          cb.lx_next_elemt_p = &cb.lx_elements_p[e];
          break;
        }
      }
      return;
    }
    TokenRecord* next = nullptr;
    if (tok::NlpNextTokenOf(ctx, t, next) != kOk) return;
    t = next;
  }
}

void freeSlot(Context& ctx, AnalysisContext*& slot) {
  NlpFreeAnalysis(ctx, slot);
  slot = nullptr;
}

// A new analysis context for the first request of a context.
uint16_t newAnalysis(Context& ctx, AnalysisContext*& ac) {
  ac = static_cast<AnalysisContext*>(
      [&] {
        uint16_t rc = 0;
        return ctx.ops->engine.alloc(ctx, kModule, sizeof(AnalysisContext), &rc);
      }());
  if (!ac) return kNoMemory;
  ac->context = &ctx;
  return kOk;
}

void startRequest(AnalysisContext& ac) {
  ac.sentenceNumber = 0;
  ac.wordNumber = 0;
  ac.multiIndex = 0;
  ac.hyphenIndex = 0;
  ac.pendingJoin = 0;
  ac.joinedLength = 0;
  ac.pending = 0;
  ac.textEnded = 0;
  ac.workWord = &ac.workWordRecord;
  ac.sizes[kWorkWordSize] = sizeof(WorkWord);
}

void finish(AnalysisContext& ac, LX_CB& cb, uint16_t rc) {
  Context& ctx = *ac.context;
  TokenRecord* head = tok::NlpListHead(ctx, tok::kPool1);
  TokenRecord* first = nullptr;
  bool output = head && tok::NlpNextTokenOf(ctx, head, first) == kOk && first;
  if (rc == kOk) {
    cb.lx_next_elemt_p = ac.tokNextElement;
    cb.lx_next_char_p = ac.tokNextChar;
    cb.lx_cont_reply_f = 0;
    cb.lx_rc = kOk;
  } else if (rc == kFull && output) {
    cb.lx_cont_reply_f = 1;
    continuationPoint(ac, cb);
    cb.lx_rc = kFull;
  } else if (rc == kFull) {
    cb.lx_cont_reply_f = 1;
    cb.lx_rc = kTooSmall;
  } else {
    cb.lx_cont_reply_f = 0;
    cb.lx_rc = rc;
  }
  cb.lx_hFirstToken = output ? tok::handleOf(ctx, first) : 0;
}

}  // namespace

uint16_t NlpAnalyseText(LX_CB& cb, Context& ctx) {
  cb.lx_hFirstToken = 0;
  if (!ctx.analysis) return kRcNoHandler;
  AnalysisContext*& slot = ctx.analysis->pipeline;
  AnalysisContext* fresh = nullptr;
  if (!slot && cb.lx_rqst_type == 0) {
    if (newAnalysis(ctx, fresh) != kOk) return kNoMemory;
  }
  uint16_t rc = NlpCheckAnalysisRequest(cb, slot ? slot : fresh, true);
  if (rc != kOk) {
    if (fresh) NlpFreeAnalysis(ctx, fresh);
    // A refused continuation leaves the analysis where it stood: the caller
    // may still go on with the right request.
    if (cb.lx_rqst_type == 1 && slot && ctx.more) cb.lx_cont_reply_f = 1;
    return rc;
  }
  if (fresh) {
    slot = fresh;
    if ((rc = NlpInitAnalysis(*slot, cb, 0)) != kOk) {
      freeSlot(ctx, slot);
      return rc;
    }
  }
  AnalysisContext& ac = *slot;
  ac.context = &ctx;
  ctx.listPool = tok::kPool1;
  rc = tok::NlpStartTokenList(ctx, tok::kPool1);
  if (rc == kTooSmall) {
    cb.lx_cont_reply_f = cb.lx_rqst_type == 1 ? 1 : 0;
    return kTooSmall;
  }
  if (rc != kOk) return fault(ac, kFaultPool);
  if (cb.lx_rqst_type == 0) {
    startRequest(ac);
    if ((rc = NlpDictCapabilities(cb, ac)) != kOk) return rc;
    if ((rc = NlpInitAnalysis(ac, cb, 1)) != kOk) return rc;
  }
  ac.output = nullptr;
  ac.wordRecord = nullptr;
  ac.joinedToken = nullptr;  // the reply area is new
  finish(ac, cb, runBatches(ac, cb));
  return cb.lx_rc;
}

}  // namespace qvx::lex
