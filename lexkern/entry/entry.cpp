// NlpEntry: the single request entry. It checks the request, dispatches it to
// its handler and keeps the continuation state; no exception leaves it.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>

#include "context/context.h"
#include "qvx/buildcmn/stage.h"
#include "qvx/lexkern/lxcb.h"
#include "qvx/lexkern/status.h"
#include "text/codepage.h"

namespace qvx::lex {
namespace {

constexpr uint16_t kStart = 512;
constexpr uint16_t kEnd = 513;
constexpr uint32_t kFaultInRequest = 87;
constexpr char kEntryModule[] = "LXENTRY";

enum class Format { Any, Word, TextOrWord, Text };

using Handler = uint16_t (*)(LX_CB&, Context&);

// What a request function asks of the entry before its handler runs.
enum Needs : uint8_t {
  kOwnCodePage = 1,      // runs without selecting the request's code page (10, 11)
  kTokLanguage = 2,      // the tokenizer's language is set first
  kOwnElements = 4,      // checks its element list itself (44 for a missing one)
  kSingleByte = 8,       // refused on a double-byte code page
  kContinuable = 16,     // may be continued (request type 1)
};

struct Function {
  uint16_t first, last;  // code range
  Format format;
  Handler handler;  // null: no handler (the function is unknown)
  uint8_t needs;
};

// Format 0 of functions 1 and 26 goes to the tokenizer instead.
uint16_t tokenizeElements(LX_CB& cb, Context& ctx) {
  return ctx.ops->analysis.tokenizeElements(cb, ctx);
}
uint16_t verify(LX_CB& cb, Context& ctx) {
  return cb.lx_elt_format == 0 ? tokenizeElements(cb, ctx) : ctx.ops->words.verify(cb, ctx);
}
uint16_t func26(LX_CB& cb, Context& ctx) {
  return cb.lx_elt_format == 0 ? tokenizeElements(cb, ctx) : ctx.ops->words.func26(cb, ctx);
}
uint16_t aid(LX_CB& cb, Context& ctx) {
  uint16_t rc = ctx.ops->words.aid(cb, ctx);
  uint16_t values[LX_MAX_DICT_TKNS] = {};
  int n = ctx.ops->words.aidValues(ctx, values, LX_MAX_DICT_TKNS);
  for (int i = 0; i < n && i < LX_MAX_DICT_TKNS; ++i) cb.lx_uint[i] = values[i];
  return rc;
}
uint16_t aidOneDict(LX_CB& cb, Context& ctx) {
  return cb.lx_dict_tkns_ct <= 1 ? aid(cb, ctx) : kRcTokenCount;
}
uint16_t saveUserDict(LX_CB& cb, Context& ctx) {
  return cb.lx_dict_tkns_ct == 1 ? ctx.ops->userdict.saveUserDict(cb, ctx) : kRcTokenCount;
}
uint16_t tokenize(LX_CB& cb, Context& ctx) {
  void* first = nullptr;
  bool more = false;
  uint16_t rc = ctx.ops->analysis.tokenize(cb, ctx, first, more);
  cb.lx_hFirstToken = first ? ctx.ops->analysis.tokenHandle(first, ctx) : 0;
  cb.lx_cont_reply_f = more ? 1 : 0;
  // A first token that has no handle lies outside the pools: the caller
  // could not walk the list, so the request fails (the fault is recorded).
  if (first && cb.lx_hFirstToken == 0) return kRcUnexpected;
  return rc;
}
uint16_t analyseText(LX_CB& cb, Context& ctx) { return ctx.ops->analysis.analyseText(cb, ctx); }
uint16_t unknown(LX_CB&, Context&) { return kRcUnknownFunction; }

#define WORDS(member) [](LX_CB& cb, Context& ctx) { return ctx.ops->words.member(cb, ctx); }
#define SYN(member) [](LX_CB& cb, Context& ctx) { return ctx.ops->syn.member(cb, ctx); }
#define DICT(member) [](LX_CB& cb, Context& ctx) { return ctx.ops->dict.member(cb, ctx); }
#define USERDICT(member) [](LX_CB& cb, Context& ctx) { return ctx.ops->userdict.member(cb, ctx); }
#define MORPH(member) [](LX_CB& cb, Context& ctx) { return ctx.ops->morph.member(cb, ctx); }

// Every request function with what it needs; a code not listed is unknown.
// Functions 6 and 7 have no handler but are still refused on a double-byte
// page before they are found unknown.
constexpr Function kFunctions[] = {
    {1, 1, Format::TextOrWord, verify, kSingleByte | kContinuable},
    {2, 2, Format::Word, aid, kSingleByte},
    {3, 3, Format::Word, WORDS(hyphenate), kSingleByte},
    {4, 4, Format::Word, WORDS(func4), kSingleByte},
    {5, 5, Format::Any, SYN(termLookup), kOwnElements},
    {6, 7, Format::Any, nullptr, kSingleByte},
    {8, 8, Format::Word, WORDS(decompose), kSingleByte},
    {9, 9, Format::Any, DICT(activate), 0},
    {10, 10, Format::Any, DICT(deactivate), kOwnCodePage},
    {11, 11, Format::Any, USERDICT(createUserDict), kOwnCodePage | kTokLanguage},
    {13, 13, Format::Word, USERDICT(addWords), 0},
    {17, 17, Format::Any, MORPH(analyse), kOwnElements},
    {18, 18, Format::Any, MORPH(generate), kOwnElements | kSingleByte},
    {20, 20, Format::Any, USERDICT(alias), kSingleByte},
    {21, 21, Format::Word, USERDICT(deleteWords), 0},
    {22, 22, Format::Any, USERDICT(readUserDict), kContinuable},
    {23, 23, Format::Any, saveUserDict, 0},
    {24, 24, Format::Word, USERDICT(lookupWords), 0},
    {25, 25, Format::Any, MORPH(both), kSingleByte},
    {26, 26, Format::TextOrWord, func26, kSingleByte | kContinuable},
    {256, 256, Format::Text, tokenizeElements, kContinuable},
    {257, 257, Format::Text, tokenize, kContinuable},
    {258, 259, Format::Text, tokenize, kTokLanguage | kContinuable},
    {768, 769, Format::Any, analyseText, kTokLanguage | kContinuable},
    {1024, 1024, Format::Word, aidOneDict, 0},
};

#undef WORDS
#undef SYN
#undef DICT
#undef USERDICT
#undef MORPH

// An unknown code selects its code page and is answered by dispatch.
constexpr Function kUnknown = {0, 0, Format::Any, nullptr, 0};

// The table's ranges rise and do not overlap, so a code's row is found by
// halving: a request asks for its row several times.
constexpr bool rangesRise() {
  for (size_t i = 0; i < std::size(kFunctions); ++i) {
    if (kFunctions[i].first > kFunctions[i].last) return false;
    if (i > 0 && kFunctions[i].first <= kFunctions[i - 1].last) return false;
  }
  return true;
}
static_assert(rangesRise());

const Function& functionOf(uint16_t code) {
  const Function* after = std::upper_bound(std::begin(kFunctions), std::end(kFunctions), code,
                                           [](uint16_t c, const Function& f) { return c < f.first; });
  if (after == std::begin(kFunctions) || code > (after - 1)->last) return kUnknown;
  return *(after - 1);
}

bool needs(uint16_t code, Needs what) { return (functionOf(code).needs & what) != 0; }

bool formatAllowed(Format format, uint8_t elementFormat) {
  switch (format) {
    case Format::Any: return true;
    case Format::Word: return elementFormat == 1;
    case Format::TextOrWord: return elementFormat <= 1;
    case Format::Text: return elementFormat == 0;
  }
  return false;
}

uint16_t dispatch(LX_CB& cb, Context& ctx) {
  const Function& f = functionOf(cb.lx_func_code);
  if (!f.handler) return unknown(cb, ctx);
  if (!formatAllowed(f.format, cb.lx_elt_format)) return kRcFormat;
  return f.handler(cb, ctx);
}

uint16_t checkRequest(LX_CB& cb, Context& ctx) {
  NlpSetTokenPool(ctx.handle, cb.lx_reply_p, cb.lx_reply_size, 5);
  uint16_t code = cb.lx_func_code;
  if (!needs(code, kOwnCodePage)) {
    if (uint16_t rc = NlpSelectCodePage(ctx.handle, cb.lx_num_cpg); rc != kRcOk) return rc;
  }
  if (needs(code, kTokLanguage)) return ctx.ops->analysis.setTokLanguage(ctx, cb.lx_lang_code);
  return kRcOk;
}

// Refusals every function shares: a token count beyond the token array, and
// an element count without an element list (unless the function checks its
// list itself).
uint16_t checkShape(const LX_CB& cb) {
  if (cb.lx_dict_tkns_ct > LX_MAX_DICT_TKNS) return kRcTokenCount;
  if (cb.lx_elements_ct > 0 && !cb.lx_elements_p && !needs(cb.lx_func_code, kOwnElements)) return kRcNoElements;
  return kRcOk;
}

// 73 when a continuation may go on; otherwise the refusal (and the more flag
// cleared unless it was already clear).
uint16_t checkContinuation(const LX_CB& cb, Context& ctx) {
  uint16_t code = cb.lx_func_code;
  uint16_t rc = kRcOk;
  if (!needs(code, kContinuable)) rc = kRcNoContinuation;
  else if (!ctx.more) return kRcNoContinuation;
  else if (code != 22 && cb.lx_elt_format != ctx.prevFormat) rc = kRcOtherContinuedFormat;
  else if (code != ctx.prevFunction) rc = kRcOtherContinuedFunction;
  if (rc != kRcOk) ctx.more = 0;
  return rc;
}

void setFirstToken(LX_CB& cb) {
  cb.lx_first_tkn_p = cb.lx_hFirstToken ? static_cast<LX_ULONG>(cb.lx_serv_area_p) |
                                              static_cast<LX_ULONG>(cb.lx_hFirstToken) << 16
                                        : 0;
}

void copyFault(LX_CB& cb) {
  Context* ctx = findContext(cb.lx_serv_area_p);
  if (cb.lx_rc != kRcUnexpected || !ctx || ctx->faultNumber == 0) return;
  cb.lx_unexpected_ln = ctx->faultNumber;
  std::memcpy(cb.lx_unexpected_fn, ctx->faultModule, sizeof cb.lx_unexpected_fn);
}

// Runs a step, turning the engine's fatal exit, a failed allocation and
// anything unforeseen into a return code.
template <typename Fn>
uint16_t guarded(Context* ctx, Fn&& fn) {
  try {
    return fn();
  } catch (const StageExit& exit) {
    return NlpMapEngineStatus(static_cast<uint16_t>(exit.code()));
  } catch (const std::bad_alloc&) {
    return kRcNoMemory;
  } catch (...) {
    if (ctx) recordFault(*ctx, kFaultInRequest, kEntryModule);
    return kRcUnexpected;
  }
}

void startContext(LX_CB& cb) {
  if (cb.lx_rqst_type == 1) {
    cb.lx_rc = kRcNoContinuation;
    return;
  }
  cb.lx_rc = guarded(nullptr, [&] {
    NlpStartContext(cb, realEngineOps());
    return cb.lx_rc;
  });
}

// Every function but 512 on the context the block names.
void serveContext(LX_CB& cb, Context& ctx) {
  uint16_t code = cb.lx_func_code;
  if (code == kEnd) {
    cb.lx_rc = guarded(&ctx, [&] {
      NlpEndContext(cb, ctx);
      return cb.lx_rc;
    });
    setFirstToken(cb);
    return;
  }
  cb.lx_rc = guarded(&ctx, [&] { return checkRequest(cb, ctx); });
  if (cb.lx_rc == kRcOk) cb.lx_rc = checkShape(cb);
  if (cb.lx_rc != kRcOk) return copyFault(cb);
  if (ctx.currentPage && (ctx.currentPage->flags & kPageDoubleByte) && needs(code, kSingleByte)) {
    ctx.more = 0;
    cb.lx_rc = kRcCodePage;
    return;
  }
  if (cb.lx_rqst_type == 1) {
    cb.lx_rc = checkContinuation(cb, ctx);
    if (cb.lx_rc != kRcOk) return;
  }
  cb.lx_cont_reply_f = 0;
  cb.lx_rc = guarded(&ctx, [&] { return dispatch(cb, ctx); });
  ctx.prevFunction = code;
  // A continuation keeps the format of the request it continues.
  if (cb.lx_rqst_type == 0) ctx.prevFormat = cb.lx_elt_format;
  ctx.more = cb.lx_cont_reply_f == 1 ? 1 : 0;
  setFirstToken(cb);
  copyFault(cb);
}

void serve(LX_CB& cb) {
  if (cb.lx_func_code == kStart) {
    startContext(cb);
    setFirstToken(cb);
    return;  // a new context has no fault record to copy
  }
  Context* ctx = findContext(cb.lx_serv_area_p);
  if (!ctx) {
    cb.lx_rc = kRcNoContext;
    return;
  }
  serveContext(cb, *ctx);
}

}  // namespace
}  // namespace qvx::lex

LX_API void NlpEntry(LX_CB_P cb) {
  if (!cb) return;  // nothing to answer in
  cb->lx_reply_used = 0;
  cb->lx_version_num = 2;
  try {
    qvx::lex::serve(*cb);
  } catch (...) {  // every step is guarded; this is the last fence
    cb->lx_rc = qvx::lex::kRcUnexpected;
  }
}
