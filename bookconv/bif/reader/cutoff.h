// The refusal of a BIF that is cut off before its end.
#pragma once

#include <cstdio>

#include "ground/context/convstate.h"

namespace qvx::conv {

// A cut-off input would make a book of its first part and replace the
// whole book with it: the conversion fails with the input's name and the
// byte where it ends. Used for a document element never closed and for a
// tag that meets the end of input before its end character.
[[noreturn]] void refuseCutOffInput(ConverterState& conv, FILE* in);

}  // namespace qvx::conv
