// The hook tables and their "not available" defaults.
#include "hooks.h"

#include "context/context.h"
#include "dict/dict.h"
#include "morph/morph.h"
#include "qvx/lexkern/status.h"

namespace qvx::lex {
namespace {

uint16_t noTokLanguage(Context&, uint16_t) { return kRcNoHandler; }
uint16_t noTokenizer(LX_CB&, Context&) { return kRcUnknownFunction; }
// Clears both results, so a caller that reads them despite the code finds no token and nothing to
// continue.
uint16_t noTokenize(LX_CB&, Context&, void*& first, bool& more) {
  first = nullptr;
  more = false;
  return kRcUnknownFunction;
}
LX_HTOKEN noTokenHandle(void*, Context&) { return 0; }
void noFreeTokLanguage(Context&, int) {}
void noFreeAnalysis(void*) {}
void noMixedMode(Context&, uint32_t) {}

uint16_t noEngine(LX_CB&, Context&) { return kRcUnknownFunction; }
int noAidValues(Context&, uint16_t*, int) { return 0; }

// Filled by position: entries of the same signature could be swapped without a compile error, so
// keep the order of the struct's members.
constexpr TextAnalysisHooks kNoTextAnalysis = {
    noTokLanguage, noTokenizer,       noTokenize,     noTokenHandle,
    noTokenizer,   noFreeTokLanguage, noFreeAnalysis, noMixedMode,
};

// Not every default refuses: dictionary activation and deactivation, the three morphology entries,
// the slot release and the built-in table are bound to working functions even after a reset.
constexpr EngineServices kNoEngine = {
    noEngine, noEngine, noEngine, noEngine, noEngine, noEngine, NlpActivateDicts,
    NlpDeactivateDicts, noEngine, noEngine, morphAnalyseEntry, morphGenerateEntry, noEngine, noEngine,
    noEngine, noEngine, noEngine, NlpMorphBoth, noEngine, deactivateDictSlot, noAidValues,
    builtinDictionaryTable,
};

// Changeable copies shared by the whole process; the constants stay untouched for resetHooks.
TextAnalysisHooks textAnalysis = kNoTextAnalysis;
EngineServices engine = kNoEngine;

}  // namespace

TextAnalysisHooks& textAnalysisHooks() { return textAnalysis; }
EngineServices& engineServices() { return engine; }

// Overwrites the tables in place, so references handed out earlier stay valid and see the
// defaults.
void resetHooks() {
  textAnalysis = kNoTextAnalysis;
  engine = kNoEngine;
}

}  // namespace qvx::lex
