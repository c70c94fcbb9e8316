// The anchor of a loading of the filter library: its loading state, its
// resting core and the one pointer to the core of the running conversion.
#include "core.h"

namespace qvx::filt {
namespace {

// Static and hidden in every plug-in, so each loading has its own.
struct Anchor {
  LoadingState loading;
  FilterCore resting{loading};
  FilterCore* current = &resting;
};

Anchor& anchor() {
  static Anchor the;
  return the;
}

}  // namespace

FilterCore& Core() { return *anchor().current; }

ActiveCore::ActiveCore(FilterCore& core) { anchor().current = &core; }
ActiveCore::~ActiveCore() { anchor().current = &anchor().resting; }

}  // namespace qvx::filt
