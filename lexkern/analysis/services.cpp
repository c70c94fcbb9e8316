// Text analysis's services table for the request entry: the token handles
// and its state in the context; the tokenizer and the analysis pipeline are
// not built yet and answer "not available".
#include "context/context.h"
#include "entry/services.h"
#include "qvx/lexkern/status.h"
#include "state.h"
#include "tokens/tokens.h"

namespace qvx::lex {
namespace {

uint16_t noTokLanguage(Context&, uint16_t) { return kRcNoHandler; }
uint16_t noTokenize(LX_CB&, Context&, void*& first, bool& more) {
  first = nullptr;
  more = false;
  return kRcUnknownFunction;
}
LX_HTOKEN tokenHandle(void* token, Context& ctx) { return tok::NlpTokenHandle(ctx, token); }
void noMixedMode(Context&, uint32_t) {}

}  // namespace

constinit const AnalysisServices kAnalysisServices = {
    .setTokLanguage = noTokLanguage,
    .tokenizeElements = serviceNotAvailable,
    .tokenize = noTokenize,
    .tokenHandle = tokenHandle,
    .analyseText = serviceNotAvailable,
    .startTextAnalysis = NlpStartTextAnalysis,
    .freeTextAnalysis = NlpFreeTextAnalysis,
    .setMixedMode = noMixedMode,
};

}  // namespace qvx::lex
