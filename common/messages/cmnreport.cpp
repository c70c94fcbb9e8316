// How the settings and notebook services report a failure: one message, and the build marked.
#include "cmnreport.h"

#include "qvx/buildcmn/messages.h"
#include "qvx/qvxerror.h"

namespace qvx::cmn {

void report(int number, const char* insert, BUILDINFO* build) {
  if (insert != nullptr)
    WriteErrorMsg(0, number, nullptr, "%s", insert);
  else
    WriteErrorMsg(0, number, nullptr, "");
  QvxMarkMessage(build, number);
}

void report(int number, const char* insert1, const char* insert2, BUILDINFO* build) {
  WriteErrorMsg(0, number, nullptr, "%s%s", insert1, insert2);
  QvxMarkMessage(build, number);
}

}  // namespace qvx::cmn
