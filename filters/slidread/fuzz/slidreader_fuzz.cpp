// Fuzz target: arbitrary bytes as a presentation (plain, or a compound file
// when they carry its signature) through a whole conversion of the reader.
// Every input ends with its text or with 9.
#include <cstdint>
#include <cstdlib>

#include "filter_test_support.h"
#include "fuzzfile.h"
#include "qvx/j7j.h"
#include "reader/reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qvx;
  const std::string source = fuzz::writeInput("input.ppt", data, size);
  filt::test::Call call;
  call.direction = filt::Direction::From;
  call.first = source;
  call.second = fuzz::scratchFolder() + "/out.icf";
  call.version = size % 2 ? "0A0850" : nullptr;
  int32_t result = filt::test::RunConversion(slid::SlideMain, call);
  if (result != 0 && result != J7J_ERR_INVALID_DOC) std::abort();
  return 0;
}
