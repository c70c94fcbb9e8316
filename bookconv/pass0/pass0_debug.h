// Debug counts of the tags and attributes pass 0 reads.
//
// INTERIM: the converter's debug statistics (Q7DebugInfo, with its
// counters in the converter state) are not built yet; until they are, these
// two calls count nothing. They are the only places pass 0 counts, so the
// statistics plug in here.
#pragma once

#include <cstdint>

#include "convstate.h"

namespace qvx::conv {

inline void countTagForDebug(ConverterState& /*conv*/, int /*code*/) {}
inline void countAttributeForDebug(ConverterState& /*conv*/, int32_t /*code*/) {}

}  // namespace qvx::conv
