// The context's text-analysis state: made at context start, freed by the
// one hook of context end.
#include "state.h"

#include "context/context.h"
#include "pipeline/analysis.h"
#include "qvx/lexkern/status.h"
#include "services/lexalloc.h"
#include "tokenizer/tokenizer.h"

namespace qvx::lex {

uint16_t NlpStartTextAnalysis(Context& ctx) {
  if (ctx.analysis) return kRcOk;
  auto* state = static_cast<TextAnalysis*>(lexCalloc(sizeof(TextAnalysis)));
  if (!state) return kRcNoMemory;
  ctx.analysis = state;
  return kRcOk;
}

// Everything text analysis made for the context goes here, and only here:
// the analysis state with the pipeline's context, both language blocks
// and the Korean result record.
void NlpFreeTextAnalysis(Context& ctx) {
  if (ctx.analysis) {
    NlpFreeAnalysis(ctx, ctx.analysis->pipeline);
    ctx.analysis->pipeline = nullptr;
    NlpFreeTokenizer(ctx);
    NlpKoFreeResult(ctx, ctx.analysis->korean);
  }
  lexFree(ctx.analysis);
  ctx.analysis = nullptr;
}

LookupList* lookupListOf(Context& ctx) {
  TextAnalysis* state = ctx.analysis;
  if (!state) return nullptr;
  state->lookups = {};
  for (int i = 0; i < kMaxLookupHits; ++i) state->lookups.hits[i] = &state->hitStore[i];
  return &state->lookups;
}

uint16_t NlpKoAnalyseForMorph(Context& ctx, const uint8_t* tokens, uint16_t tokenCount,
                              const unsigned char* word, size_t length, const KoResult*& result) {
  constexpr int kMode = 1, kDepth = 3;
  result = nullptr;
  if (!ctx.analysis) return kRcNoMemory;
  KoResult& record = ctx.analysis->korean;
  result = &record;
  return NlpKoreanAnalyse(ctx, tokens, tokenCount, kMode, kDepth, word, length, record);
}

}  // namespace qvx::lex
