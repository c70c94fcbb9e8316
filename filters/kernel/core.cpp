// The anchor of a loading of the filter library: its loading state, its
// resting core and the one pointer to the core of the running conversion.
#include "core.h"

namespace qvx::filt {
namespace {

// Static and hidden in every plug-in, so each loading has its own.
struct Anchor {
  LoadingState loading;
  FilterCore resting{loading};
};

Anchor& anchor() {
  static Anchor the;
  return the;
}

}  // namespace

namespace detail {
FilterCore* runningCore = nullptr;
FilterCore& RestingCore() { return anchor().resting; }
}  // namespace detail

ActiveCore::ActiveCore(FilterCore& core) { detail::runningCore = &core; }
ActiveCore::~ActiveCore() { detail::runningCore = nullptr; }

}  // namespace qvx::filt
