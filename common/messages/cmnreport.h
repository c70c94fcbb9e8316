// Internal: how the settings and notebook services report a failure.
#pragma once
#include "qvx/buildcmn/records.h"

namespace qvx::cmn {

// Writes message `number` to the error writer with handle 0 and no
// component, with `insert` as its one insert (none when null), and marks
// the build (build may be null: the current build record is used).
void report(int number, const char* insert = nullptr, BUILDINFO* build = nullptr);
// The same with two inserts (a file and the reason it cannot be used).
void report(int number, const char* insert1, const char* insert2, BUILDINFO* build = nullptr);

}  // namespace qvx::cmn
