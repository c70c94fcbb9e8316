// Status, progress and the terminate word.
#include "qvx/buildcmn/status.h"

#include <atomic>

#include "qvx/qvxerror.h"
#include "qvx/qvxuijav.h"

namespace {
// Installed by the converter on the build's thread, possibly read while a
// caller's thread looks on: keep it atomic.
std::atomic<QvxTerminateHook> terminateHook{nullptr};
}  // namespace

QvxTerminateHook QvxSetTerminateHook(QvxTerminateHook hook) {
  return terminateHook.exchange(hook);
}

uint16_t SendStatus(BUILDINFO* build, int number, int percent) {
  if (build != nullptr && qvx::loadWord(build->fTerminateProcess) == 1) {
    qvx::storeWord(build->fTerminateProcess, 0);
    if (QvxTerminateHook hook = terminateHook.load()) {
      hook(QVX_TERMINATE_CODE);  // unwinds the conversion; shows nothing
      return 0;
    }
    // No conversion to unwind: stop the build the ordinary way.
    qvx::storeWord(build->fAbortFlag, 1);
  }
  qvxUpdateProgressBar(percent);
  WriteErrorMsg(0, number, nullptr, "");
  return 0;
}
