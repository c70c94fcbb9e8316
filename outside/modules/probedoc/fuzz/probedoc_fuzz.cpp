// Fuzz target: arbitrary bytes as a document to recognise (compound
// document directory walks, the stream signature, the text check).
#include "fuzzfile.h"
#include "qvx/probedoc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = qvx::fuzz::writeInput("document", data, size);
  uint16_t subtype = 0;
  sniffdoc(path.c_str(), 0, &subtype);
  return 0;
}
