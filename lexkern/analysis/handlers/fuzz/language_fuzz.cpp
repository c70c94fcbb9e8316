// Fuzz target: function 259 through the request entry over arbitrary element lists, under the language of any handler row.
#include <cstdint>
#include <vector>

#include "analysis/handlers/handlers.h"
#include "analysis/handlers/steps/steps.h"
#include "fuzz/fuzzelements.h"

// Input: the handler row (a byte, taken modulo the rows; its language id
// goes into the request), the code page (bit 0 of the next byte: 437,
// else 850), the units a call delivers, the reply size in 64-byte steps,
// then elements of a type byte, a length byte and that many bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qvx::lex::Context* ctx = qvx::lex::fuzz::fuzzContext();
  if (!ctx) return 0;
  qvx::lex::fuzz::Reader in{data, size};
  uint32_t row = in.byte() % qvx::lex::kHandlerRows;
  uint8_t selector = in.byte();
  uint8_t units = in.byte();
  uint32_t replySize = 64u * (1 + in.byte());
  std::vector<std::vector<uint8_t>> texts;
  std::vector<LX_ELEMENT> elements = qvx::lex::fuzz::readElements(in, texts);
  LX_CB cb = qvx::lex::fuzz::fuzzRequest(259, ctx->handle);
  cb.lx_elt_format = 0;
  cb.lx_num_cpg = (selector & 1) ? 437 : 850;
  cb.lx_lang_code = qvx::lex::hand::languageOfRow(row);
  cb.lx_out_units = units;
  qvx::lex::fuzz::callToEnd(cb, ctx->handle, elements, replySize);
  return 0;
}
