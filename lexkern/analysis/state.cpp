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
  state->engine = realEngineServices();
  ctx.analysis = state;
  return kRcOk;
}

void NlpFreeTextAnalysis(Context& ctx) {
  if (ctx.analysis) {
    NlpFreeAnalysis(ctx, ctx.analysis->pipeline);
    ctx.analysis->pipeline = nullptr;
    NlpFreeTokenizer(ctx);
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

const EngineServices& engineServicesOf(Context& ctx) {
  return ctx.analysis ? ctx.analysis->engine : realEngineServices();
}

}  // namespace qvx::lex
