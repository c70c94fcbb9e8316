// The BIF tag and attribute tables as the converter names them; their one
// owner is formats/bif.
#pragma once

#include "qvx/bif/tags.h"

namespace qvx::conv {
using namespace qvx::bif;
}  // namespace qvx::conv
