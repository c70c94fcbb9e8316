// What the token-road fuzz targets share: element lists read from the input, the calls through the request entry until the text ends, every token read back.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzzcontext.h"

namespace qvx::lex::fuzz {

struct Reader {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  uint8_t byte() { return at < size ? data[at++] : 0; }
  uint16_t u16() { return static_cast<uint16_t>(byte() | byte() << 8); }
};

// Up to 64 elements of a type byte (0-7), a length byte and that many bytes;
// the texts are kept in `texts`, which must outlive the elements.
inline std::vector<LX_ELEMENT> readElements(Reader& in, std::vector<std::vector<uint8_t>>& texts) {
  std::vector<LX_ELEMENT> elements;
  while (in.at < in.size && elements.size() < 64) {
    LX_ELEMENT e{};
    e.lx_type = in.byte() % 8;
    uint8_t length = in.byte();
    texts.emplace_back(in.data + in.at, in.data + std::min(in.size, in.at + length));
    in.at += texts.back().size();
    elements.push_back(e);
  }
  for (size_t i = 0; i < elements.size(); ++i) {
    elements[i].lx_data_p = texts[i].empty() ? nullptr : texts[i].data();
    elements[i].lx_data_len = static_cast<LX_USHORT>(texts[i].size());
  }
  return elements;
}

// Every token of a batch read back: its text, length and properties.
inline void readTokens(LX_HNLPSERV handle, LX_HTOKEN token) {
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

// Calls the request until no more follows, doubling the reply area after
// an answer 93, and reads back every batch.
inline void callToEnd(LX_CB& cb, LX_HNLPSERV handle, std::vector<LX_ELEMENT>& elements,
                      uint32_t replySize) {
  std::vector<uint8_t> reply(replySize);
  cb.lx_elements_p = elements.data();
  cb.lx_elements_ct = static_cast<LX_USHORT>(elements.size());
  for (int calls = 0; calls < 4096; ++calls) {
    cb.lx_reply_p = reply.data();
    cb.lx_reply_size = static_cast<LX_UINT>(reply.size());
    NlpEntry(&cb);
    readTokens(handle, cb.lx_hFirstToken);
    if (!cb.lx_cont_reply_f) break;
    if (cb.lx_rc == 93) reply.resize(reply.size() * 2);
    cb.lx_rqst_type = 1;
  }
}

}  // namespace qvx::lex::fuzz
