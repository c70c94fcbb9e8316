// The one current build of the process: set by the build manager for the length of a build, read by everyone else.
#include <atomic>

#include "qvx/buildcmn/messages.h"
#include "qvx/buildcmn/status.h"

BUILDINFO* pBuildInfoGlobal = nullptr;

namespace {
// The status callback reads it on the build's thread while a caller may
// start the next build on another: every access is atomic.
std::atomic_ref<BUILDINFO*> current() { return std::atomic_ref<BUILDINFO*>(pBuildInfoGlobal); }
}  // namespace

BUILDINFO* QvxCurrentBuild(void) { return current().load(); }

BUILDINFO* QvxSetCurrentBuild(BUILDINFO* build) { return current().exchange(build); }
