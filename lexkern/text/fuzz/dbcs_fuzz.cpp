// Fuzz target: arbitrary text on a double-byte page (the first byte picks
// the page) through both text iterators split into elements, the capitals
// routine and the conversions; nothing may read past the text.
#include <algorithm>
#include <cstring>
#include <vector>

#include "fuzz/fuzzcontext.h"
#include "text/codepage.h"
#include "text/dbcspages.h"
#include "text/textiter.h"

using namespace qvx::lex;

namespace {

void walk(const IterRoutines& set, const void* text, size_t count, const uint8_t* classes,
          uint32_t flags) {
  TextIter* it = set.open(nullptr, text, count, classes, flags);
  if (!it) return;
  uint32_t ch = 0;
  for (size_t steps = 0; steps < 4096; ++steps) {
    uint16_t rc = set.next(*it, ch);
    if (rc != 73 && rc != kIterSplitChar) break;
    set.current(*it);
    set.atEnd(*it);
  }
  closeTextIter(it);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Context* ctx = fuzz::fuzzContext();
  if (!ctx || size < 2) return 0;
  const DbcsPage& page = kDbcsPages[data[0] % kDbcsPageCount];
  if (NlpSelectCodePage(ctx->handle, page.number) != 73) return 0;
  const uint8_t* classes = ctx->currentPage->tables->delim;
  uint32_t flags = (data[1] & 1 ? kIterMixed : 0) | (data[1] & 2 ? kIterBreakerSteps : 0);
  // Each text in a buffer of its own size, so a read past it is seen.
  std::vector<unsigned char> text(data + 2, data + size);
  walk(kIterSet1, text.data(), text.size(), classes, flags);
  // The text cut into elements of one to four bytes.
  std::vector<std::vector<unsigned char>> pieces;
  for (size_t at = 0, cut = 1; at < text.size(); at += cut, cut = cut % 4 + 1)
    pieces.emplace_back(text.begin() + at, text.begin() + std::min(text.size(), at + cut));
  std::vector<LX_ELEMENT> elements(pieces.size());
  for (size_t i = 0; i < pieces.size(); ++i) {
    elements[i].lx_data_p = pieces[i].data();
    elements[i].lx_data_len = static_cast<LX_USHORT>(pieces[i].size());
    elements[i].lx_type = 1;
  }
  walk(kIterSet2, elements.data(), elements.size(), classes, flags);
  NlpWideCapitals(page, text.data(), text.size());
  text.push_back(0);
  NlpHostToPc(page, text.data());
  NlpPcToHost(page, text.data());
  return 0;
}
