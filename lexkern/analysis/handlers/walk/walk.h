// The walk over a unit's tokens and the default classification.
#pragma once
#include <cstdint>

#include "analysis/tokens/tokens.h"

namespace qvx::lex::hand {

// One step of a walk: NlpNextTokenOf or NlpPrevTokenOf.
using StepRoutine = uint16_t (*)(Context& ctx, const tok::TokenRecord* token,
                                 tok::TokenRecord*& out);

// Steps from `token` until a token of the wanted type (0: any); tokens of
// type 6 are passed over unless blanks follow them. 73 with `out`, or 74
// at the limit token or the list's end.
uint16_t NlpWalkTokens(Context& ctx, const tok::TokenRecord* limit, StepRoutine step,
                       const tok::TokenRecord* token, uint16_t wanted, tok::TokenRecord*& out);

// Marks a text token by the classes of its characters: 73 marked, 74
// nothing to mark, 76 no record left.
uint16_t NlpClassifyToken(Context& ctx, tok::TokenRecord* token, const uint8_t* byteClasses);

}  // namespace qvx::lex::hand
