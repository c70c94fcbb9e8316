// The first fill of a conversion's context, before the prescan.
#pragma once

#include "convstate.h"

namespace qvx::conv {

// Fills the state for a new conversion (its lines from the run pool) and
// creates the ".pic" folder.
void initGlobal(ConverterState& state);
// 1 when the environment variable's value begins (after white space) with
// "TRUE" in any case, else 0.
BOOL32 GetEnvVariableValue(const char* name);

}  // namespace qvx::conv
