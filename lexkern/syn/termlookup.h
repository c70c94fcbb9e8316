// Synonym look-up (function 5): a word's synonyms from the synonym sections
// of the listed main dictionaries and the aliases of user dictionaries.
#pragma once
#include <cstdint>

#include "qvx/lexkern/lxcb.h"

namespace qvx::lex {

struct Context;

// Who calls: the request entry, or text analysis with a request of its own
// (which skips the inflection analysis and grows its area on 76).
enum SynCaller : uint8_t { kSynFromEntry = 0, kSynFromAnalysis = 1 };

// `workSlot` is the context's slot of the look-up's work area, allocated at
// the first call and freed with the context.
uint16_t NlpTermLookup(void** workSlot, LX_CB& cb, Context& ctx, uint8_t callerMode, uint8_t sentenceBegin);
// Function 5 of NlpEntry.
uint16_t termLookupEntry(LX_CB& cb, Context& ctx);

}  // namespace qvx::lex
