// Fuzz target: arbitrary bytes as the converter's input. The first byte
// picks the tag type (0, 1 or 2); the rest is the input file. The
// conversion runs through the prescan and the clean-up (the passes of this
// build may be missing: it then ends in front of them).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzzjob.h"
#include "qvx/qvxerror.h"

namespace {

void quiet(void*, uint32_t, int, const char*, const char*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  QvxSetErrorSink(quiet, nullptr);
  // The scratch folder goes at exit: a run leaves no folder behind.
  const std::string input = qvx::fuzz::writeInput("input.bif", data + 1, size - 1);

  BUILDINFO build{};
  Q7BookInfo info = qvx::fuzz::conversionOf(input, static_cast<int16_t>(data[0] % 3), build);
  Bif2Boo(&build, &info);
  return 0;
}
