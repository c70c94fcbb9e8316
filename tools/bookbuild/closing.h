// The one line bookbuild ends a failed build with: what failed, the number
// of the message that said so, and where to look.
#pragma once
#include <string>

#include "qvx/buildcmn/records.h"

namespace bookbuild {

// firstError: the first error message of the run (as written, negative),
// 0 when there was none; code: the failure code of the end status, 0 when
// no build ran. The build record gives the notebook and the settings that
// the hint names (the dictionary's language and folder).
std::string closingLine(int firstError, int code, const BUILDINFO& build);

}  // namespace bookbuild
