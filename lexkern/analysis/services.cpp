// Text analysis's services table for the request entry: the tokenizer, the
// token handles and its state in the context; the analysis pipeline is not
// built yet and answers "not available".
#include "context/context.h"
#include "entry/services.h"
#include "qvx/lexkern/status.h"
#include "state.h"
#include "tokenizer/tokenizer.h"
#include "tokens/tokens.h"

namespace qvx::lex {
namespace {

LX_HTOKEN tokenHandle(void* token, Context& ctx) { return tok::NlpTokenHandle(ctx, token); }
void noMixedMode(Context&, uint32_t) {}

}  // namespace

constinit const AnalysisServices kAnalysisServices = {
    .setTokLanguage = NlpSetTokLanguage,
    .tokenizeElements = NlpTokenizeElements,
    .tokenize = NlpTokenize,
    .tokenHandle = tokenHandle,
    .analyseText = serviceNotAvailable,
    .startTextAnalysis = NlpStartTextAnalysis,
    .freeTextAnalysis = NlpFreeTextAnalysis,
    .setMixedMode = noMixedMode,
    .koreanAnalyse = NlpKoAnalyseForMorph,
};

}  // namespace qvx::lex
