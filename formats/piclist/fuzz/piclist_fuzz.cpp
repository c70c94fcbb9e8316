// Fuzz target: arbitrary bytes as a picture list, read line by line and
// split into fields, as the converter's clean-up and the picture converter do.
#include <cstdio>
#include <string>

#include "qvx/piclist/piclist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (file == nullptr) return 0;
  std::string line;
  while (qvx::piclist::readLine(file, line)) {
    const qvx::piclist::Line fields = qvx::piclist::parse(line);
    if (fields.complete()) (void)qvx::piclist::format(1, fields.type(), fields.fileName(), 0);
  }
  std::fclose(file);
  return 0;
}
