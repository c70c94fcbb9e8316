// The debug counters of a conversion, their tables from the run pool.
#include "debugcounts.h"

#include "convmsg.h"
#include "qvx/msgnumbers.h"

namespace qvx::conv {

void Q7DebugInfo(ConverterState& state, int kind, int number) {
  if (state.g.pDebugInfo == nullptr) {
    auto* info = state.pool.make<DebugInfo>();
    info->pAttribute = static_cast<int16_t*>(state.pool.allocate(sizeof(int16_t) * kDebugAttributes));
    info->pP2Verb = static_cast<int16_t*>(state.pool.allocate(sizeof(int16_t) * kDebugP2Words));
    info->pBIFTags = static_cast<int16_t*>(state.pool.allocate(sizeof(int16_t) * kDebugBifTags));
    state.g.pDebugInfo = info;
  }
  DebugInfo& info = *state.g.pDebugInfo;
  auto count = [number](int16_t* table, int size) {
    if (number >= 0 && number < size) ++table[number];  // a number outside the table is not counted
  };
  switch (kind) {
    case 0: count(info.pAttribute, kDebugAttributes); break;
    case 1: count(info.pP2Verb, kDebugP2Words); break;
    case 2: count(info.pBIFTags, kDebugBifTags); break;
    default: convMessage(state.sink, kCompDriver, msgno::kTagStatisticsWereAskedToCountUnknownKind, "%d", kind);
  }
}

}  // namespace qvx::conv
