// The steps of a conversion that the driver (Bif2Boo) runs around the
// passes: state set-up, the prescan of the input's head, the clean-up.
#pragma once
#include <cstdint>

#include "ground/context/convstate.h"
#include "ground/context/initglobal.h"
#include "ground/prescan/setup.h"

namespace qvx::conv {

// One conversion with the given stages (Bif2Boo passes the stages of this
// build); returns the result Bif2Boo puts into sBI2BOrc.
int16_t convert(BUILDINFO* build, Q7BookInfo& info, const ConverterStages& stages);

// Runs every clean-up step once and returns the conversion's result: code
// when every step succeeded; the code of a failing step when code was 0, or
// its negation when code was positive.
int16_t cleanupBif2Boo(ConverterState& state, int16_t code);
// Removes the picture files that the picture list names inside the work
// folder. Nothing happens when the list cannot be read.
void DelPicInFPI(const char* picList, const char* workDir);

}  // namespace qvx::conv
