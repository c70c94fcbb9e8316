// Fuzz target: arbitrary bytes as a host page's word on its way to the PC
// partner page (pairs between shift codes, their conversion).
#include <algorithm>
#include <cstring>

#include "morph/doublebyte/hostword.h"
#include "morph/morph.h"
#include "text/dbcspages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qvx::lex;
  if (size < 1) return 0;
  const uint16_t pages[] = {935, 937, 939};
  const DbcsPage* page = findDbcsPage(pages[data[0] % 3]);
  if (!page) __builtin_trap();
  CodedWord coded, shown, search;
  coded.length = static_cast<uint8_t>(std::min(size - 1, morphfmt::kMaxWord));
  std::memcpy(coded.codes, data + 1, coded.length);
  uint16_t rc = NlpHostWideWord(*page, coded, shown, search);
  if (rc == 73 && (shown.length != search.length + 2 || shown.codes[0] != 14 || shown.codes[shown.length - 1] != 15))
    __builtin_trap();
  return 0;
}
