// Fatal errors of the converter. Q7Abort throws the stage's exit
// (qvx::StageExit) with the code; Bif2Boo catches it, cleans up and returns
// the code in sBI2BOrc. Nothing else catches it, so the unwinding closes no
// file twice and frees nothing twice: the clean-up does both.
#pragma once
#include <cstdint>

#include "qvx/buildcmn/stage.h"
#include "qvx/msgnumbers.h"

namespace qvx::conv {

struct ConverterState;

// The code a stage exit carries, as the converter's results hold it.
inline int16_t exitCode(const qvx::StageExit& exit) { return static_cast<int16_t>(exit.code()); }

// Ends the conversion with code (unwinds to Bif2Boo).
[[noreturn]] void Q7Abort(int16_t code);

// The cancel check between the steps of a conversion: a set cancel word
// ends it with 5088; an abort asked for from another thread ends it with
// that code.
void cancelCheck(ConverterState& state);

// Sends a stage's status and percentage to the caller; an abort asked for
// from another thread meanwhile ends the conversion with its code.
void reportStatus(ConverterState& state, int number, int percent);

// Cancel code of the converter.
inline constexpr int16_t kCodeCancelled = msgno::kBookConversionWasCancelled;
// The code of a conversion stopped by a fault whose message is written.
inline constexpr int16_t kCodeStopped = -msgno::kBookBuildWasStopped;

}  // namespace qvx::conv
