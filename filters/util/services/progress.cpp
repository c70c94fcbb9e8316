// The progress count of a conversion: a step is a hundredth of the expected
// input; every step adds one percent, and every even percent is reported to
// the caller through the kernel's display.
#include <algorithm>

#include "internal.h"
#include "qvx/filt/kernel.h"
#include "qvx/filt/services.h"
#include "qvx/filt/settings.h"

namespace qvx::filt {
namespace {

struct Progress {
  int64_t step = 0;  // 0 until dspinit
  int64_t count = 0;
  int percent = 0;
  int pass = 0;
  int64_t exceptionBytes = 0;
};

Progress& progress() {
  static Progress state;
  return state;
}

bool displayOff() { return (Settings().flags & kFlagNoDisplay) != 0; }

int displayMode(int pass) {
  const FilterSettings& settings = Settings();
  if (settings.flags & kFlagDisplayFromPass) return pass;
  if (settings.flags & kFlagDisplayMode3) return 3;
  if (settings.displayMode4) return 4;
  if (settings.flags & kFlagDisplayMode5) return 5;
  return 0;
}

void advancePercent() {
  Progress& p = progress();
  if (p.percent >= 100 || displayOff()) return;
  ++p.percent;
  if (p.percent % 2 == 0) DisplayNextDot();
}

}  // namespace

int dspinit(int64_t total, int, int pass) {
  Progress& p = progress();
  p.step = std::max<int64_t>(1, total / 100);
  p.count = 0;
  p.percent = 0;
  p.pass = pass;
  if (!displayOff()) DisplayInit(displayMode(pass));
  return 0;
}

void dspcheck(int64_t bytes) {
  Progress& p = progress();
  if (bytes < 0 || p.step == 0) return;
  p.count += bytes;
  int64_t steps = p.count / p.step;
  p.count %= p.step;
  for (int64_t i = 0; i < std::min<int64_t>(steps, 100); ++i) advancePercent();
}

void CountInputByte() { dspcheck(1); }

void DispDotUpdate() { advancePercent(); }

void dsppad() {
  if (displayOff()) return;
  while (progress().percent < 100) advancePercent();
  DisplayClose();
}

int64_t dspbytes() { return progress().exceptionBytes; }
void incbytes(int64_t bytes) { progress().exceptionBytes += bytes; }
int GetCurrentPercentComplete() { return progress().percent; }
int GetConverterSidePassNumber() { return progress().pass; }

void ResetProgress() { progress() = Progress{}; }

}  // namespace qvx::filt
