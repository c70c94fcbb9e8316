// The analysis context's buffers: set-up for a context and for a request,
// bounded growth, and the free at context end.
#include <cstring>

#include "analysis.h"
#include "analysis/state.h"
#include "context/context.h"
#include "qvx/lexkern/lettercode.h"
#include "qvx/lexkern/status.h"

namespace qvx::lex::pipe {
namespace {

// Owns the work buffers of an analysis context from set-up to free. Mode 0 of NlpInitAnalysis
// takes four buffers, registers pool 2 with the context's handle and looks up the special
// characters; another mode sets the request's class mask and adds the optional buffers its flags
// call for. Sizes start in kInitialSizes, and growth moves a buffer to a larger block. The pointer
// and its entry in ac.sizes must change together, and a moved pool 2 must be registered again.
constexpr char kBlockName[] = "LXANALYS";
constexpr uint32_t kInitialSizes[kBufferCount] = {4096, 4096, 256, 8192, 16, 128, 128};
// A step of 0 marks a size that cannot grow: NlpGrowBuffer answers it with a fault.
constexpr uint32_t kSteps[kBufferCount] = {4096, 1024, 256, 2048, 0, 128, 128};
// Each buffer grows while the engine asks for more, but only so far: an
// engine that always answers "area full" must not take all memory. Pool 2
// stops where 16-bit handles end.
constexpr uint32_t kCaps[kBufferCount] = {65536, 65536, 16384, tok::kPoolLimit, 16, 1024, 1024};

// Letter codes of the five special characters.
constexpr uint8_t kCodeBlank = 191;
constexpr uint8_t kCodeFullStop = 63;
constexpr uint8_t kCodeApostrophe = 27;

unsigned char** slotOf(AnalysisContext& ac, Buffer which) {
  switch (which) {
    case kMorphReply: return &ac.morphReply;
    case kWordForms: return &ac.wordForms;
    case kDecomposition: return &ac.decomposition;
    case kPool2: return &ac.pool2;
    case kNormText: return &ac.normText;
    case kTokenText: return &ac.tokenText;
    default: return nullptr;
  }
}

void freeBlock(AnalysisContext& ac, void* block) {
  if (block) ac.context->ops->engine.free(block);
}

uint16_t allocate(AnalysisContext& ac, Buffer which) {
  unsigned char** slot = slotOf(ac, which);
  // A buffer kept from an earlier request stays, with the size it has grown to.
  if (*slot) return kOk;
  *slot = static_cast<unsigned char*>(takeBlock(ac, kInitialSizes[which]));
  if (!*slot) return kNoMemory;
  ac.sizes[which] = kInitialSizes[which];
  return kOk;
}

void registerPool2(AnalysisContext& ac) {
  NlpSetTokenPool(ac.context->handle, ac.pool2, ac.sizes[kPool2], 6);
}

// The code page's byte for a letter code (the blank when it has none).
uint8_t byteOfCode(Context& ctx, uint16_t code) {
  const uint16_t* codes = ctx.ops->engine.charCodes(ctx);
  if (!codes) return ' ';
  // Byte 0 is left out of the search, and the lowest byte wins if several share the code.
  for (int b = 1; b < 256; ++b)
    if (codes[b] == code) return static_cast<uint8_t>(b);
  return ' ';
}

void takeSpecialCharacters(AnalysisContext& ac) {
  Context& ctx = *ac.context;
  ac.separator = byteOfCode(ctx, kCodeBlank);
  ac.trailing = byteOfCode(ctx, kCodeFullStop);
  ac.hyphen = byteOfCode(ctx, kCodeHyphen);
  ac.multiSeparator = byteOfCode(ctx, kCodeSolidus);
  // A blank here means the code page has no solidus.
  if (ac.multiSeparator == ' ') ac.multiSeparator = '/';
  ac.punctuation = byteOfCode(ctx, kCodeApostrophe);
}

uint16_t initContext(AnalysisContext& ac) {
  for (Buffer b : {kPool2, kMorphReply, kNormText, kTokenText})
    if (allocate(ac, b) != kOk) return kNoMemory;
  ac.sizes[kWorkWordSize] = kInitialSizes[kWorkWordSize];
  registerPool2(ac);
  takeSpecialCharacters(ac);
  return kOk;
}

}  // namespace

uint16_t fault(AnalysisContext& ac, uint32_t number) {
  recordFault(*ac.context, number, kModule);
  return kFault;
}

void* takeBlock(AnalysisContext& ac, size_t size) {
  uint16_t rc = 0;
  return ac.context->ops->engine.alloc(*ac.context, kBlockName, size, &rc);
}

uint32_t bufferCap(Buffer which) { return kCaps[which]; }

uint16_t NlpInitAnalysis(AnalysisContext& ac, const LX_CB& cb, int mode) {
  if (mode == 0) return initContext(ac);
  ac.classMask = classMaskOf(cb.lx_pos_f);
  bool forms = cb.lx_func_code == kAnalyseForms;
  if (forms && (cb.lx_synonym_f == 1 || cb.lx_wordex_f == 1) && allocate(ac, kWordForms) != kOk)
    return kNoMemory;
  if (cb.lx_wordde_f == 1 && allocate(ac, kDecomposition) != kOk) return kNoMemory;
  return kOk;
}

// Answers kFull at the cap and kNoMemory without a block; both leave the old buffer in place.
// After success, addresses into the old block are invalid, but offsets still hold. Pool 2 goes
// from 8192 to 10240 on its first growth.
uint16_t NlpGrowBuffer(AnalysisContext& ac, Buffer which) {
  unsigned char** slot = slotOf(ac, which);
  if (!slot || kSteps[which] == 0) return fault(ac, kFaultGrowKind);
  uint32_t size = ac.sizes[which];
  if (size >= kCaps[which]) return kFull;
  uint32_t grown = size + kSteps[which];
  // The last step is shortened to end exactly on the cap, so the next call answers kFull.
  if (grown > kCaps[which]) grown = kCaps[which];
  auto* block = static_cast<unsigned char*>(takeBlock(ac, grown));
  if (!block) return kNoMemory;
  if (*slot) std::memcpy(block, *slot, size);
  freeBlock(ac, *slot);
  *slot = block;
  ac.sizes[which] = grown;
  // Must follow the new pointer and size, since registerPool2 reads both from the context.
  if (which == kPool2) registerPool2(ac);
  return kOk;
}

}  // namespace qvx::lex::pipe

namespace qvx::lex {

uint16_t NlpFreeAnalysis(Context& ctx, pipe::AnalysisContext* ac) {
  if (!ac) return pipe::kOk;
  const EngineServices& engine = ctx.ops->engine;
  for (unsigned char* block : {ac->morphReply, ac->wordForms, ac->decomposition, ac->pool2,
                               ac->normText, ac->tokenText})
    if (block) engine.free(block);
  // The handle's pool is withdrawn only if it is still this context's block.
  if (ctx.pools[tok::kPool2].base == ac->pool2) NlpSetTokenPool(ctx.handle, nullptr, 0, 6);
  engine.free(ac);
  return pipe::kOk;
}

}  // namespace qvx::lex
