// The subsystems' own rows of the operations table (context/ops.h): each
// subsystem defines its part (with designated initializers, in its own
// folder); the real table (entry/services.cpp) is made of them.
#pragma once
#include <cstdint>

#include "context/ops.h"
#include "qvx/lexkern/lxcb.h"

namespace qvx::lex {

// dict/services.cpp, userdict/services.cpp, morph/driver/services.cpp,
// morph/driver/driver.cpp, engine/serv/handlers.cpp,
// syn/request/services.cpp, analysis/services.cpp,
// analysis/seam/realengine.cpp.
extern const AnalysisServices kAnalysisServices;
extern const DictServices kDictServices;
extern const UserDictServices kUserDictServices;
extern const SynServices kSynServices;
extern const MorphServices kMorphServices;
extern const MorphEngine kMorphEngine;
extern const WordServices kWordServices;
extern const EngineServices kEngineServices;

// The "not available" answers a table member may take.
uint16_t serviceNotAvailable(LX_CB&, Context&);

}  // namespace qvx::lex
