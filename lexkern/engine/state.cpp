// The engine state of a context: set-up, binding and checking a request's
// dictionary list, and the engine's fatal exit.
#include <cstring>
#include <new>

#include "context/context.h"
#include "dict/dict.h"
#include "engineint.h"
#include "qvx/buildcmn/stage.h"
#include "qvx/dict/dictformat.h"
#include "qvx/lexkern/status.h"

namespace qvx::lex::engine {
namespace {

static_assert(sizeof(Engine) <= kEngineWorkSize, "the engine lives in the context's work block");
static_assert(alignof(Engine) <= alignof(std::max_align_t));

struct ContentFlag {
  uint8_t content;
  uint16_t flag;
  bool listed;
};
// The languages whose rules the engine applies, and the flag each sets.
constexpr ContentFlag kContentFlags[] = {
    {3, 0x8000, true},  {4, 0x0800, true},  {9, 0x2000, true},  {11, 0x1000, true},
    {12, 0x4000, true}, {14, 0x0400, true}, {16, 0x0200, true}, {21, 0x0100, true},
    {22, 0x0800, true}, {23, 0x4000, true},
};

// A content without a row in the table adds nothing. Rows can share a flag, as 4 and 22 both set
// 0x0800, so the content number itself is also kept, once each, up to kMaxContents.
void addContent(Engine& e, uint8_t content) {
  for (const ContentFlag& c : kContentFlags) {
    if (c.content != content) continue;
    e.contentFlags |= c.flag;
    if (std::memchr(e.contents, content, e.contentCount) == nullptr && e.contentCount < kMaxContents)
      e.contents[e.contentCount++] = content;
  }
}

}  // namespace

Engine& engineOf(Context& ctx) {
  // The work block is zeroed at context start, which is a valid engine.
  Engine& e = *std::launder(reinterpret_cast<Engine*>(ctx.engine.work));
  e.ctx = &ctx;
  return e;
}

[[noreturn]] void raise(Engine& e, uint16_t status) {
  e.status = status;
  // Elements count from 1, so element 0 or one past the count leaves every lx_rc untouched;
  // NlpEngineBindDicts relies on that.
  if (e.elements && e.element >= 1 && e.element <= e.elementCount)
    e.elements[e.element - 1].lx_rc = status;
  throw StageExit(status);
}

[[noreturn]] void raiseDamaged(Engine& e, uint32_t fault) {
  // Unlike raise, this leaves the element's lx_rc alone and records the fault in the context
  // instead.
  if (e.ctx) recordFault(*e.ctx, fault, kEngineModule);
  e.status = kStatusDamaged;
  throw StageExit(kStatusDamaged);
}

DictRecord* recordOf(Context& ctx, uint8_t token) {
  // Tokens are slot numbers from 1: token 3 is dicts[2]. Token 0, one above kDictSlots or an
  // inactive slot gives null.
  if (token < 1 || token > kDictSlots || !ctx.dicts[token - 1].active) return nullptr;
  return static_cast<DictRecord*>(ctx.dicts[token - 1].dictionary);
}

Engine& NlpEngineSetup(uint8_t kind, LX_ELEMENT* elements, uint16_t elementCount, uint8_t* output,
                       uint16_t outputSize, uint8_t dictCount, const uint8_t* tokens, Context& ctx) {
  Engine& e = engineOf(ctx);
  e.ctx = &ctx;
  e.kind = kind;
  e.elements = elements;
  e.elementCount = elementCount;
  e.output = output;
  e.outputSize = outputSize;
  e.outCursor = output;
  e.outRemaining = outputSize;
  e.outWordLength = nullptr;
  // A bound engine keeps the dictionary list it already has, and the caller's tokens are ignored.
  if (!e.bound) {
    e.dictCount = dictCount > kMaxContents ? kMaxContents : dictCount;
    if (tokens) std::memcpy(e.tokens, tokens, e.dictCount);
  }
  e.resultCount = 0;
  e.bytesWritten = 0;
  e.status = kStatusOk;
  e.element = 1;
  // Without tables for a current page, the letter map of the earlier set-up stays in force.
  if (ctx.currentPage && ctx.currentPage->tables) e.letterMap = ctx.currentPage->tables->chars;
  return e;
}

void NlpEnginePrepare(Engine& e) {
  // An empty list passes only for kind 8 with a zero verifyByte.
  if (e.dictCount == 0 && !(e.kind == 8 && e.verifyByte == 0)) raise(e, kStatusNoDicts);
  if (!e.bound) {
    e.contentFlags = 0;
    e.contentCount = 0;
    e.leadingContent = 0;
  }
  // The tokens of a bound engine are still checked on each call, since a slot may have become
  // inactive; only the collecting of contents is skipped.
  for (int i = 0; i < e.dictCount; ++i) {
    DictRecord* r = e.ctx ? recordOf(*e.ctx, e.tokens[i]) : nullptr;
    if (!r) raise(e, kStatusBadToken);
    if (e.bound) continue;
    uint8_t content = dictContent(*r);
    addContent(e, content);
    // The first nonzero content in list order leads, so the order of the request's tokens matters.
    if (!e.leadingContent) e.leadingContent = content;
  }
}

uint16_t NlpEngineBindDicts(uint16_t& status, const uint8_t* tokens, uint8_t tokenCount,
                            const uint16_t* letterMap, Engine& e) {
  if (e.bound) {
    status = kStatusOk;
    return kRcOk;
  }
  e.dictCount = tokenCount > kMaxContents ? kMaxContents : tokenCount;
  if (tokens) std::memcpy(e.tokens, tokens, e.dictCount);
  if (letterMap) e.letterMap = letterMap;
  e.status = kStatusOk;
  // A bad list is the request's fault, answered by its code: no element
  // keeps the engine's own status for it.
  uint16_t element = e.element;
  // With element 0, raise finds no element to write its status to; the real number comes back
  // after the try block.
  e.element = 0;
  try {
    NlpEnginePrepare(e);
  } catch (const StageExit& exit) {
    e.status = static_cast<uint16_t>(exit.code());
  }
  e.element = element;
  status = e.status;
  return NlpMapEngineStatus(e.status);
}

void useDictionary(Engine& e, int slot) {
  e.dictIndex = slot;
  e.dict = e.ctx && slot >= 0 && slot < kDictSlots && e.ctx->dicts[slot].active
               ? static_cast<DictRecord*>(e.ctx->dicts[slot].dictionary)
               : nullptr;
}

}  // namespace qvx::lex::engine
