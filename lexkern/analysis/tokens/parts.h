// The walk over a token's parts: its components in text order, or the
// token itself when it is simple.
#pragma once
#include "tokens.h"

namespace qvx::lex::tok {

// Calls f on each component of a compound in text order, or on the token
// itself when it is simple.
template <typename F>
void forEachPart(Context& ctx, const TokenRecord& token, F&& f) {
  if (!isCompound(token)) {
    f(token);
    return;
  }
  PropertyRecord* p = propertyAt(ctx, token.firstProperty);
  for (uint32_t steps = 0; p && p->id == kPropComponent && steps < kMaxWalk; ++steps) {
    if (const TokenRecord* c = tokenAt(ctx, static_cast<LX_HTOKEN>(p->value))) f(*c);
    p = propertyAt(ctx, p->next);
  }
}

}  // namespace qvx::lex::tok
