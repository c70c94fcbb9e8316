// Fuzz target: arbitrary bytes as one build's input. Byte 0 picks the code
// page (bit 0) and the debug switch (bit 1); bytes 1-2 give the length n of
// a morphology reply that the stand-in library answers for every word; the
// n bytes follow, and the rest is the interchange file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "testbook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  size_t replySize = static_cast<size_t>(data[1]) << 8 | data[2];
  if (replySize > size - 3) replySize = size - 3;
  const uint8_t* reply = data + 3;
  const uint8_t* source = reply + replySize;
  qvx::bookidx::test::Build build;  // sets the stand-in's script back
  build.source(std::string(reinterpret_cast<const char*>(source), size - 3 - replySize));
  fakelex::script().morph_any = fakelex::Answer{73, fakelex::Bytes(reply, reply + replySize)};
  build.block().cecp = (data[0] & 1) != 0 ? 437 : 850;
  build.block().debug = (data[0] & 2) != 0 ? 1 : 0;
  build.run();
  return 0;
}
