// Fuzz target: arbitrary bytes as a user dictionary file, read as the access
// module opens one; what reads back is written and read again unchanged.
#include <cstdlib>

#include "qvx/userdict/userdict.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qvx::userdict::Header header;
  qvx::userdict::Entries entries;
  if (!qvx::userdict::read(data, size, header, entries)) return 0;
  std::vector<uint8_t> again;
  if (!qvx::userdict::write(header, entries, again) || again != std::vector<uint8_t>(data, data + size))
    std::abort();
  return 0;
}
