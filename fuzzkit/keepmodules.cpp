// Part of every fuzz target: the modules a target loads stay mapped for the life of the process.
#include <cstdlib>

namespace {

// libFuzzer keeps counting the coverage of every instrumented module it saw
// loaded; one unloaded under it would take its counters with it. Set before
// main, so the first input already loads that way.
[[maybe_unused]] const bool kKeepModules = [] { return ::setenv("QVX_KEEP_MODULES", "1", 0) == 0; }();

}  // namespace
