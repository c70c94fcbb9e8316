// The progress count of a conversion: a step is a hundredth of the expected
// input; every step adds one percent, and every even percent is reported to
// the caller through the kernel's display.
#include <algorithm>

#include "core.h"
#include "internal.h"
#include "qvx/filt/kernel.h"
#include "qvx/filt/services.h"
#include "qvx/filt/settings.h"

namespace qvx::filt {
namespace {

using core::Progress;

bool displayOff(const FilterSettings& settings) { return (settings.flags & kFlagNoDisplay) != 0; }

int displayMode(const FilterSettings& settings, int pass) {
  if (settings.flags & kFlagDisplayFromPass) return pass;
  if (settings.flags & kFlagDisplayMode3) return 3;
  if (settings.displayMode4) return 4;
  if (settings.flags & kFlagDisplayMode5) return 5;
  return 0;
}

void advancePercent(core::UtilityState& u) {
  Progress& p = u.progress;
  if (p.percent >= 100 || displayOff(u.settings)) return;
  ++p.percent;
  if (p.percent % 2 == 0) DisplayNextDot();
}

}  // namespace

int dspinit(int64_t total, int, int pass) {
  core::UtilityState& u = Core().utils;
  Progress& p = u.progress;
  p.step = std::max<int64_t>(1, total / 100);
  p.count = 0;
  p.percent = 0;
  p.pass = pass;
  if (!displayOff(u.settings)) DisplayInit(displayMode(u.settings, pass));
  return 0;
}

void ProgressStepReached(core::UtilityState& u) {
  Progress& p = u.progress;
  int64_t steps = p.count / p.step;
  p.count %= p.step;
  for (int64_t i = 0; i < std::min<int64_t>(steps, 100); ++i) advancePercent(u);
}

void dspcheck(int64_t bytes) {
  core::UtilityState& u = Core().utils;
  Progress& p = u.progress;
  if (bytes < 0 || p.step == 0) return;
  p.count += bytes;
  // Counted for every byte read: most calls reach no step and need no division.
  if (p.count < p.step) return;
  ProgressStepReached(u);
}

void CountInputByte() { dspcheck(1); }

void DispDotUpdate() { advancePercent(Core().utils); }

void dsppad() {
  core::UtilityState& u = Core().utils;
  if (displayOff(u.settings)) return;
  while (u.progress.percent < 100) advancePercent(u);
  DisplayClose();
}

int64_t dspbytes() { return Core().utils.progress.exceptionBytes; }
void incbytes(int64_t bytes) { Core().utils.progress.exceptionBytes += bytes; }
int GetCurrentPercentComplete() { return Core().utils.progress.percent; }
int GetConverterSidePassNumber() { return Core().utils.progress.pass; }

void ResetProgress() { Core().utils.progress = Progress{}; }

}  // namespace qvx::filt
