// The filter core's context: everything one conversion of this library
// changes (the kernel's part and the utilities' part), and how the public
// entries find the one that runs.
#pragma once
#include <atomic>
#include <cstdint>

#include "qvx/filt/datefmt.h"
#include "qvx/filt/oslayer.h"
#include "state.h"
#include "utilstate.h"

namespace qvx::filt {

// What belongs to a loading of the library rather than to one conversion:
// set before a conversion begins or between two, and kept across them.
struct LoadingState {
  std::atomic<int> primaryInstanceFlag{0};  // 1 while a conversion runs
  const BlockStreamIo* blockIo = nullptr;   // the caller's block stream (with BlockMode)
  int32_t maxComSize = 0;                   // cap of the byte buffers; 0: none
  bool infoLanguageSet = false;             // the information query's language
  int32_t infoLanguage = 0;
  ClockFn dateClock = nullptr;              // a test's clock for the date fields
  uint64_t conversions = 0;                 // conversions begun by this loading
};

// One conversion's state. DoConversion makes a fresh one for every
// conversion and drops it at the end, so no conversion sees what an
// earlier one left; the functions below the public entries take it (or the
// part they need) as a parameter.
struct FilterCore {
  explicit FilterCore(LoadingState& shared) : loading(shared) {}
  FilterCore(const FilterCore&) = delete;
  FilterCore& operator=(const FilterCore&) = delete;

  LoadingState& loading;
  KernelState kernel;
  core::UtilityState utils;
};

// The one process-wide pointer of a loading, read by the public entries
// only: the running conversion's core, or between conversions a resting
// core that serves calls made outside any conversion.
// The byte services ask for it for every character, so it is a plain load
// of a pointer that needs no guard (hidden, so each loading of the library
// has its own); null stands for the resting core, made at its first use.
namespace detail {
extern FilterCore* runningCore;
FilterCore& RestingCore();
}  // namespace detail
inline FilterCore& Core() {
  FilterCore* running = detail::runningCore;
  return running ? *running : detail::RestingCore();
}

// Makes `core` the running one for its lifetime (DoConversion's), and the
// resting core the running one again after it.
class ActiveCore {
 public:
  explicit ActiveCore(FilterCore& core);
  ~ActiveCore();
  ActiveCore(const ActiveCore&) = delete;
  ActiveCore& operator=(const ActiveCore&) = delete;
};

// Runs the converter main of `call` in `core` (the running core) and answers
// its result as the caller sees it; never throws.
int32_t RunConverter(FilterCore& core, const FilterDefinition& filter,
                     const ConversionCall& call) noexcept;
// Closes, removes and frees what the conversion of `core` left.
void ReleaseConversionState(FilterCore& core);

}  // namespace qvx::filt
