// Dutch words whose break at a boundary of kind 155 changes the letter after
// it: the project's own list.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/engine.h"
#include "qvx/lexkern/hyphdata.h"

namespace qvx::lex::engine::hyph {

// The small letter that the letter after point `p` of the listed word `m`
// becomes when the word breaks there, or 0.
uint8_t boundaryWordLetter(const Marked& m, size_t p);

}  // namespace qvx::lex::engine::hyph
