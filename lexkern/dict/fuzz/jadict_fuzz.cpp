// Fuzz target: arbitrary file contents opened as an indexed Japanese
// dictionary and as a Japanese word list, each walked by its look-up from
// every even offset of the input's own bytes, then closed again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "dict/japanese/jalookup.h"
#include "fuzz/fuzzcontext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qvx::lex;
  Context* ctx = fuzz::fuzzContext();
  if (!ctx) return 0;
  const std::string path = qvx::fuzz::writeInput("f.jpn", data, size);
  // The tail of the input serves as work text, with marks from its bytes.
  size_t textLength = size < 64 ? size : 64;
  const uint8_t* text = data + size - textLength;
  std::vector<uint8_t> marks(textLength + 1);
  for (size_t i = 0; i < textLength; ++i) marks[i] = text[i] & 0x0F;
  const JaText work{text, marks.data(), textLength};
  std::vector<uint8_t> codes(80, 1);
  JaReport report;
  JsDict* js = nullptr;
  if (NlpOpenJsDict(*ctx, path.c_str(), js, report) == 73) {
    for (size_t at = 0; at < textLength; at += 2) {
      JaCandidates out;
      NlpLookupJs(out, work, at, *js);
    }
    NlpCloseJsDict(js);
  }
  JuDict* ju = nullptr;
  uint16_t rc = NlpOpenJuDict(*ctx, path.c_str(), ju, report);
  if (rc == 73 || rc == 37) {
    for (size_t at = 0; at < textLength; at += 2) {
      JaCandidates out;
      out.categoryCodes = codes.data();
      out.categoryCount = 40;
      NlpLookupJu(work, at, out, *ju);
    }
    NlpCloseJuDict(ju);
  }
  return 0;
}
