// The real operations table, made of the subsystems' rows, and the one
// "not available" answer a row may take.
#include "context/rows.h"

#include "qvx/lexkern/status.h"

namespace qvx::lex {

uint16_t serviceNotAvailable(LX_CB&, Context&) { return kRcUnknownFunction; }

// Made at first use: the rows are constants of other files.
const EngineOps& realEngineOps() {
  static const EngineOps ops = {
      .analysis = kAnalysisServices,
      .words = kWordServices,
      .syn = kSynServices,
      .dict = kDictServices,
      .userdict = kUserDictServices,
      .morph = kMorphServices,
      .morphEngine = kMorphEngine,
      .engine = kEngineServices,
      .folders = {},  // beside the library
  };
  return ops;
}

}  // namespace qvx::lex
