// Fuzz target: arbitrary bytes as an intermediate stream through a whole
// conversion of the write filter (the stream readers, every record handler,
// the tag writer). Every stream must convert, or be refused as cut off with
// its message, keeping the BIF head.
#include <cstdlib>

#include "bifw_test_support.h"
#include "qvx/j7j.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qvx::bifw::test;
  // Made once and kept to the end: the folder holds the rules and catalogue.
  static TempDir* dir = new TempDir;
  MessageLog log;  // damaged streams warn, as they should
  Conversion conversion;
  conversion.stream.assign(reinterpret_cast<const char*>(data), size);
  const Converted out = Convert(conversion, *dir);
  if (!EndedInOrder(out, log)) std::abort();
  return 0;
}
