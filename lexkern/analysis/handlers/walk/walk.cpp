// The walk over a unit's tokens, which passes over the tokens the handlers
// skip.
#include "walk.h"

#include "frame.h"

namespace qvx::lex::hand {

using namespace tok;

namespace {
constexpr uint16_t kTypeSkipped = 6;
}

uint16_t NlpWalkTokens(Context& ctx, const TokenRecord* limit, StepRoutine step,
                       const TokenRecord* token, uint16_t wanted, TokenRecord*& out) {
  out = nullptr;
  const TokenRecord* at = token;
  for (uint32_t steps = 0; at && steps < kMaxWalk; ++steps) {
    if (at == limit) return kNothing;
    TokenRecord* next = nullptr;
    if (step(ctx, at, next) != kRcOk || !next) return kNothing;
    at = next;
    if (at->type == kTypeSkipped && at->trail == 0) continue;
    if (wanted == 0 || at->type == wanted) {
      out = next;
      return kChanged;
    }
  }
  return kNothing;
}

}  // namespace qvx::lex::hand
