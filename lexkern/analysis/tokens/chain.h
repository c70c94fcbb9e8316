// Pieces of property chains that joins and splits move between tokens.
#pragma once

#include "tokens.h"

namespace qvx::lex::tok {

// A run of property records: its first handle and its last record.
struct Chain {
  LX_HTOKEN first = 0;
  PropertyRecord* last = nullptr;
};

// Takes a token's chain apart into its components and the rest; the token
// is left without properties.
void takeChains(Context& ctx, TokenRecord& token, Chain& components, Chain& others);
// Appends a run to a run.
void appendChain(Chain& to, const Chain& from);
// A run of one record.
Chain chainOf(Context& ctx, PropertyRecord* property);
// A token whose properties are the components, then the rest.
void setChains(TokenRecord& token, Chain components, const Chain& others);

}  // namespace qvx::lex::tok
