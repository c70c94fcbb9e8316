// Text analysis's services table for the request entry: the tokenizer, the
// token handles, the analysis pipeline (768 and 769) and its state in the
// context.
#include "context/context.h"
#include "pipeline/analysis.h"
#include "context/rows.h"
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
    .analyseText = NlpAnalyseText,
    .startTextAnalysis = NlpStartTextAnalysis,
    .freeTextAnalysis = NlpFreeTextAnalysis,
    .setMixedMode = noMixedMode,
    .koreanAnalyse = NlpKoAnalyseForMorph,
};

}  // namespace qvx::lex
