// The services tables in force, and the "not available" tables of the
// subsystems the library does not have yet.
#include "services.h"

#include "qvx/lexkern/status.h"
#include "syn/termlookup.h"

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
int noAidValues(Context&, uint16_t*, int) { return 0; }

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

constexpr WordServices kNoWordServices = {
    .verify = serviceNotAvailable,
    .aid = serviceNotAvailable,
    .hyphenate = serviceNotAvailable,
    .func4 = serviceNotAvailable,
    .termLookup = termLookupEntry,
    .decompose = serviceNotAvailable,
    .func26 = serviceNotAvailable,
    .aidValues = noAidValues,
};

AnalysisServices analysis = kNoAnalysis;
WordServices words = kNoWordServices;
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
  words = kNoWordServices;
  dict = kDictServices;
  morph = kMorphServices;
}

}  // namespace qvx::lex
