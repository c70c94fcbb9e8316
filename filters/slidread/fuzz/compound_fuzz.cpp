// Fuzz target: arbitrary bytes as a compound document, through every reader
// of the compound reader (open, directory, streams by name and by path,
// bytes, blocks and seeks).
#include <cstdint>
#include <cstdlib>

#include "cfbexercise.h"
#include "fuzzfile.h"
#include "qvx/filt/services.h"
#include "qvx/filt/settings.h"
#include "qvx/slid/pagedfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qvx;
  filt::Settings().intermediateName = fuzz::scratchFolder() + "/q3q99int.tmp";
  std::string path = fuzz::writeInput("input.ppt", data, size);
  slid::PagedFileInit(4, nullptr);
  uint32_t seed = size > 0 ? data[size - 1] * 257u + data[0] : 0;
  if (!slid::test::ExerciseCompound(path, seed)) std::abort();
  slid::PagedFileCloseAll();
  // Everything the readers took is given back.
  if (filt::J7JMemCheck() != 0) std::abort();
  return 0;
}
