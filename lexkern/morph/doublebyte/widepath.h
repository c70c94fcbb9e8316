// Function 17's road on a double-byte page.
#pragma once
#include <cstdint>

#include "qvx/lexkern/lxcb.h"

namespace qvx::lex {

struct Context;

// Finds the longest word of the leading continuing elements that the
// dictionaries know, and writes its categories as the base-form reply:
// 73, 87, 65 (a language without a look-up), 76 or another code. Each
// element tried takes the code in its lx_rc.
uint16_t NlpMorphWidePath(LX_CB& cb, Context& ctx, uint16_t language);

}  // namespace qvx::lex
