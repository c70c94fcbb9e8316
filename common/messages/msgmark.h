// Internal: which numbers are progress and end statuses, and the build's
// message mark.
#pragma once
#include "qvx/buildcmn/records.h"

namespace qvx::msg {

// Progress numbers HandleError moves the bar with (first insert = percent).
bool isProgressNumber(int number);
// End statuses of a build (bar to 100 %).
bool isEndNumber(int number);
// Every number SendStatus sends during a build: progress, stage and end.
bool isStatusNumber(int number);
// Sets the notebook's sNumMsgs to 1; false when the build has no notebook
// or no message part.
bool markBuild(BUILDINFO& build);

}  // namespace qvx::msg
