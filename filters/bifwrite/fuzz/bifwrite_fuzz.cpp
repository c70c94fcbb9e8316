// Fuzz target: arbitrary bytes as an intermediate stream through a whole
// conversion of the write filter (the stream readers, every record handler,
// the tag writer). Every stream must convert, keeping the BIF head.
#include <cstdlib>

#include "bifw_test_support.h"
#include "qvx/j7j.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qvx::bifw::test;
  // Made once and kept to the end: the folder holds the rules and catalogue.
  static TempDir* dir = new TempDir;
  static MessageLog* quiet = new MessageLog;  // damaged streams warn, as they should
  (void)quiet;
  Conversion conversion;
  conversion.stream.assign(reinterpret_cast<const char*>(data), size);
  const Converted out = Convert(conversion, *dir);
  if (out.result != J7J_OK || !out.headKept) std::abort();
  return 0;
}
