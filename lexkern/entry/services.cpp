// The services tables in force, and the one "not available" answer a
// table member may take.
#include "services.h"

#include "qvx/lexkern/status.h"

namespace qvx::lex {
namespace {

AnalysisServices analysis = kAnalysisServices;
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
  analysis = kAnalysisServices;
  words = kWordServices;
  dict = kDictServices;
  morph = kMorphServices;
}

}  // namespace qvx::lex
