// The debug counters of a conversion: how often each BIF tag, attribute and
// pass-2 word was met (debug mode), kept in the conversion's context.
//
// INTERIM: pass 0 does not count yet; countTagForDebug and
// countAttributeForDebug are the only places it would, and they count
// nothing until its statistics are built.
#pragma once

#include <cstdint>

#include "convstate.h"

namespace qvx::conv {

inline constexpr int kDebugAttributes = 71;
inline constexpr int kDebugP2Words = 3;
inline constexpr int kDebugBifTags = 230;
struct DebugInfo {
  int16_t* pAttribute;
  int16_t* pP2Verb;
  int16_t* pBIFTags;
};

// Counts one use: kind 0 an attribute, 1 a pass-2 word, 2 a BIF tag.
// Numbers outside their table are not counted; another kind writes 5065.
void Q7DebugInfo(ConverterState& state, int kind, int number);

inline void countTagForDebug(ConverterState& /*conv*/, int /*code*/) {}
inline void countAttributeForDebug(ConverterState& /*conv*/, int32_t /*code*/) {}

}  // namespace qvx::conv
