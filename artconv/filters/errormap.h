// Filter codes of the picture filter modules turned into the converter's
// message numbers.
#pragma once
#include <cstdint>

#include "qvx/bldginit.h"

namespace qvx::artconv {

// 0 for 0; a code of 5300 to 5399 by its table entry (debug: the detailed
// number, otherwise its group); every other non-zero code -5898. A
// positive answer leaves the picture out and goes on; a negative one ends
// the picture loop.
int qvxIMKerrorToBuildGerror(const bldginit& block, int32_t code);

}  // namespace qvx::artconv
