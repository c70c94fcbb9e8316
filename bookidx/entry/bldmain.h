// The driver of one build: the phases in order.
#pragma once
#include <cstdint>

#include "ground/builder.h"

namespace qvx::bookidx {

// Runs one build on a prepared work record; returns 0, or leaves through
// bldretn (StageExit).
int32_t bldmain(XG& xg);

}  // namespace qvx::bookidx
