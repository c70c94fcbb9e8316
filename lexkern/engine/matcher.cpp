// The matcher over a dictionary's word section.
#include "engineint.h"

namespace qvx::lex::engine {

void NlpEngineMatch(uint8_t, Engine& e) { e.control &= static_cast<uint16_t>(~kCtlStop); }

MatchResult matchWord(Context&, uint8_t, const uint8_t*, size_t, uint16_t) { return {}; }

}  // namespace qvx::lex::engine
