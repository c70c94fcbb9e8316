// Fuzz target: functions 257 and 258 over arbitrary element lists, on the
// code page the input names (whatever pages the library has), with
// continuation until the text ends, every token read back.
#include <cstdint>
#include <vector>

#include "fuzz/fuzzelements.h"

namespace {

constexpr uint16_t kLanguages[] = {6011, 5942, 10564, 4029, 6754};

}  // namespace

// Input: the code page (u16), a selector byte (bit 0: 258, bits 1-3: the
// language), the units a call delivers, the reply size in 64-byte steps,
// then elements of a type byte, a length byte and that many bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qvx::lex::Context* ctx = qvx::lex::fuzz::fuzzContext();
  if (!ctx) return 0;
  qvx::lex::fuzz::Reader in{data, size};
  uint16_t codePage = in.u16();
  uint8_t selector = in.byte();
  uint8_t units = in.byte();
  uint32_t replySize = 64u * (1 + in.byte());
  std::vector<std::vector<uint8_t>> texts;
  std::vector<LX_ELEMENT> elements = qvx::lex::fuzz::readElements(in, texts);
  LX_CB cb = qvx::lex::fuzz::fuzzRequest((selector & 1) ? 258 : 257, ctx->handle);
  cb.lx_elt_format = 0;
  cb.lx_num_cpg = codePage;
  cb.lx_lang_code = kLanguages[(selector >> 1) % (sizeof kLanguages / sizeof kLanguages[0])];
  cb.lx_out_units = units;
  qvx::lex::fuzz::callToEnd(cb, ctx->handle, elements, replySize);
  return 0;
}
