// The services tables in force, and the "not available" tables of the
// subsystems the library does not have yet.
#include "services.h"

#include "qvx/lexkern/status.h"

namespace qvx::lex {
namespace {

uint16_t noTokLanguage(Context&, uint16_t) { return kRcNoHandler; }
uint16_t noTokenize(LX_CB&, Context&, void*& first, bool& more) {
  first = nullptr;
  more = false;
  return kRcUnknownFunction;
}
LX_HTOKEN noTokenHandle(void*, Context&) { return 0; }
void noFreeTokLanguage(Context&, int) {}
void noFreeAnalysis(void*) {}
void noMixedMode(Context&, uint32_t) {}

constexpr AnalysisServices kNoAnalysis = {
    .setTokLanguage = noTokLanguage,
    .tokenizeElements = serviceNotAvailable,
    .tokenize = noTokenize,
    .tokenHandle = noTokenHandle,
    .analyseText = serviceNotAvailable,
    .freeTokLanguage = noFreeTokLanguage,
    .freeAnalysis = noFreeAnalysis,
    .setMixedMode = noMixedMode,
};

AnalysisServices analysis = kNoAnalysis;
WordServices words = kWordServices;
DictServices dict = kDictServices;
MorphServices morph = kMorphServices;

}  // namespace

uint16_t serviceNotAvailable(LX_CB&, Context&) { return kRcUnknownFunction; }

AnalysisServices& analysisServices() { return analysis; }
WordServices& wordServices() { return words; }
DictServices& dictServices() { return dict; }
MorphServices& morphServices() { return morph; }

void resetServices() {
  analysis = kNoAnalysis;
  words = kWordServices;
  dict = kDictServices;
  morph = kMorphServices;
}

}  // namespace qvx::lex
