// Decomposition, engine kind 16 (function 8).
#pragma once

#include "engine/engine.h"

namespace qvx::lex::engine {

// Kind 16 on an engine set up by NlpEngineSetup: a 16-bit count (host byte
// order) and one record per decomposition in the output area; status 0, or
// 266 when nothing decomposed. With `stopDecomposing` only the first
// decomposition found is written. Throws StageExit with 518 (the area is
// under 2 bytes or full; the count says how many records are complete) and
// 515 (not a word).
void NlpEngineDecomp(Engine& e, bool stopDecomposing);

}  // namespace qvx::lex::engine
