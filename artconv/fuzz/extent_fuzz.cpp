// Fuzz target: arbitrary bytes through the type sniffer and every extent
// probe, as the dispatch sniffs an unknown picture and sizes its object.
#include <cstdio>

#include "fuzzfile.h"
#include "probes/extent.h"
#include "probes/sniff.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The probes say what they find on standard output, once per picture; a
  // long run would fill its log with that and lose libFuzzer's own figures.
  static const bool quiet = std::freopen("/dev/null", "w", stdout) != nullptr;
  (void)quiet;
  const std::string path = qvx::fuzz::writeInput("picture", data, size);
  (void)qvx::artconv::qvxCheckUnknownID(path.c_str());
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return 0;
  for (const char* type : {"GIF", "PNG", "TIF", "JPG", "CGM"}) {
    qvx::artconv::ObjectExtent extent;
    (void)qvx::artconv::qvxlGetObjectExtent(file, type, extent);
  }
  std::fclose(file);
  return 0;
}
