// How the settings and notebook services report a failure: one message, and the build marked.
#include "cmnreport.h"

#include "qvx/buildcmn/stagemsg.h"

namespace qvx::cmn {

void report(int number, const char* insert, BUILDINFO* build) {
  if (insert != nullptr)
    writeStageMessage({0, nullptr, build}, MessageMark::kMarkBuild, number, "%s", insert);
  else
    writeStageMessage({0, nullptr, build}, MessageMark::kMarkBuild, number, "");
}

void report(int number, const char* insert1, const char* insert2, BUILDINFO* build) {
  writeStageMessage({0, nullptr, build}, MessageMark::kMarkBuild, number, "%s%s", insert1, insert2);
}

}  // namespace qvx::cmn
