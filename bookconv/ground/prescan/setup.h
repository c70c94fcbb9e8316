// The prescan of the input's head, run once before pass 0.
#pragma once

#include "ground/context/convstate.h"

namespace qvx::conv {

// Opens the input, finds the code page and the tag characters of the
// input's head, opens ".fif" as the output.
void Q7Setup(ConverterState& state);

}  // namespace qvx::conv
