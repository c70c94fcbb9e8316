// Fuzz target: functions 257 and 258 over arbitrary element lists, on the
// code page the input names (whatever pages the library has), with
// continuation until the text ends, every token read back.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/fuzzcontext.h"

namespace {

constexpr uint16_t kLanguages[] = {6011, 5942, 10564, 4029, 6754};

struct Reader {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  uint8_t byte() { return at < size ? data[at++] : 0; }
  uint16_t u16() { return static_cast<uint16_t>(byte() | byte() << 8); }
};

void readTokens(LX_HNLPSERV handle, LX_HTOKEN token) {
  for (int guard = 0; token && guard < 100000; ++guard) {
    char text[512];
    LX_USHORT length = 0;
    LX_HTOKEN p = 0;
    NlpGetString(handle, token, text, sizeof text, 255);
    NlpGetTokenLen(handle, token, 255, &length);
    for (LX_USHORT rc = NlpGetFirstProperty(handle, token, 0, &p); rc == 73;
         rc = NlpGetNextProperty(handle, p, 0, &p)) {
    }
    if (NlpGetNextToken(handle, token, &token) != 73) break;
  }
}

}  // namespace

// Input: the code page (u16), a selector byte (bit 0: 258, bits 1-3: the
// language), the units a call delivers, the reply size in 64-byte steps,
// then elements of a type byte, a length byte and that many bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qvx::lex::Context* ctx = qvx::lex::fuzz::fuzzContext();
  if (!ctx) return 0;
  Reader in{data, size};
  uint16_t codePage = in.u16();
  uint8_t selector = in.byte();
  uint8_t units = in.byte();
  uint32_t replySize = 64u * (1 + in.byte());
  std::vector<std::vector<uint8_t>> texts;
  std::vector<LX_ELEMENT> elements;
  while (in.at < in.size && elements.size() < 64) {
    LX_ELEMENT e{};
    e.lx_type = in.byte() % 8;
    uint8_t length = in.byte();
    texts.emplace_back(data + in.at, data + std::min(in.size, in.at + length));
    in.at += texts.back().size();
    elements.push_back(e);
  }
  for (size_t i = 0; i < elements.size(); ++i) {
    elements[i].lx_data_p = texts[i].empty() ? nullptr : texts[i].data();
    elements[i].lx_data_len = static_cast<LX_USHORT>(texts[i].size());
  }
  std::vector<uint8_t> reply(replySize);
  LX_CB cb = qvx::lex::fuzz::fuzzRequest((selector & 1) ? 258 : 257, ctx->handle);
  cb.lx_elt_format = 0;
  cb.lx_num_cpg = codePage;
  cb.lx_lang_code = kLanguages[(selector >> 1) % (sizeof kLanguages / sizeof kLanguages[0])];
  cb.lx_out_units = units;
  cb.lx_elements_p = elements.data();
  cb.lx_elements_ct = static_cast<LX_USHORT>(elements.size());
  for (int calls = 0; calls < 4096; ++calls) {
    cb.lx_reply_p = reply.data();
    cb.lx_reply_size = static_cast<LX_UINT>(reply.size());
    NlpEntry(&cb);
    readTokens(ctx->handle, cb.lx_hFirstToken);
    if (!cb.lx_cont_reply_f) break;
    if (cb.lx_rc == 93) reply.resize(reply.size() * 2);
    cb.lx_rqst_type = 1;
  }
  return 0;
}
