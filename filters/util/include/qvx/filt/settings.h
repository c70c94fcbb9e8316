// The option settings of one conversion that the filter services and the
// kernel read. The option parser fills them; every conversion has its own
// (the kernel starts each one with a fresh core), so nothing of one
// conversion leaks into the next one in the same process.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qvx::filt {

// Bits of the option flags word read by the services.
enum OptionFlag : uint32_t {
  kFlagDisplayFromPass = 0x0002,  // progress display mode from the pass number
  kFlagExceptionFile = 0x0008,    // unknown records listed in a file
  kFlagExceptionInline = 0x0020,  // ... or marked inline in the output
  kFlagDisplayMode3 = 0x0040,
  kFlagNoDisplay = 0x0080,
  kFlagDisplayMode5 = 0x1000,
};

struct FilterSettings {
  uint32_t flags = 1;                              // option flags word
  std::string intermediateName = "q3q99int.tmp";   // "T="
  std::string exceptionListName = "except.lst";    // "PE="
  std::string filterDirectory;                     // "E=": where sub-filters are looked for first
  int32_t deleteICFFile = 1;                       // "DT" clears it: keep the intermediate file
  int32_t subLaunchMode = 0;                       // 1: sub-conversions report to our own callback
  int32_t graphicFrameWidth = 0;                   // frame size handed to sub-conversions
  int32_t graphicFrameHeight = 0;
  bool displayMode4 = false;                       // "W" and "L" clear it
  std::string batchName;                           // freed at shut-down
  std::vector<std::pair<std::string, std::string>> commandPairs;  // freed at shut-down
};

FilterSettings& Settings();
// Back to the values a freshly loaded filter has.
void ResetSettings();

}  // namespace qvx::filt
