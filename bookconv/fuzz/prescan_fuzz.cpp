// Fuzz target: arbitrary bytes as the converter's input. The first byte
// picks the tag type (0, 1 or 2); the rest is the input file. The
// conversion runs through the prescan and the clean-up (the passes of this
// build may be missing: it then ends in front of them).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "qvx/bookconv/bookconv.h"
#include "qvx/qvxerror.h"

namespace {

void quiet(void*, uint32_t, int, const char*, const char*) {}

const std::string& scratch() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/bookconv_fuzzXXXXXX";
    const char* made = mkdtemp(pattern);
    if (made == nullptr) std::abort();
    return std::string(made);
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  QvxSetErrorSink(quiet, nullptr);
  std::string input = scratch() + "/input.bif";
  FILE* f = std::fopen(input.c_str(), "wb");
  if (f == nullptr) return 0;
  std::fwrite(data + 1, 1, size - 1, f);
  std::fclose(f);

  BUILDINFO build{};
  Q7BookInfo info{};
  info.pszInFile = input.c_str();
  info.sTagType = static_cast<int16_t>(data[0] % 3);
  info.TagStart[0] = '<';
  info.TagEnd[0] = '>';
  info.sBookLevel = 12;
  info.pfAbortFlag = &build.fAbortFlag;
  info.szWorkDir = scratch().c_str();
  info.szInstanceID = "BW000001";
  Bif2Boo(&build, &info);
  return 0;
}
