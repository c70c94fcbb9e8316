// The services tables in force, and the "not available" tables of the
// subsystems the library does not have yet.
#include "services.h"

#include "qvx/lexkern/status.h"

namespace qvx::lex {
namespace {

int noAidValues(Context&, uint16_t*, int) { return 0; }

constexpr WordServices kNoWordServices = {
    .verify = serviceNotAvailable,
    .aid = serviceNotAvailable,
    .hyphenate = serviceNotAvailable,
    .func4 = serviceNotAvailable,
    .termLookup = serviceNotAvailable,
    .decompose = serviceNotAvailable,
    .func26 = serviceNotAvailable,
    .aidValues = noAidValues,
};

AnalysisServices analysis = kAnalysisServices;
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
  analysis = kAnalysisServices;
  words = kNoWordServices;
  dict = kDictServices;
  morph = kMorphServices;
}

}  // namespace qvx::lex
