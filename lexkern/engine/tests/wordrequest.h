// Requests of word elements (element format 1) through the request entry,
// for the tests of the engine's handlers and kinds.
#pragma once
#include <string>
#include <vector>

#include "enginefixture.h"

namespace qvx::lex::engine::test {

// One request with its elements and the texts they point at.
struct WordRequest {
  LX_CB cb;
  std::vector<std::string> texts;
  std::vector<LX_ELEMENT> elements;
  std::vector<uint8_t> reply;

  WordRequest(uint16_t function, LX_HNLPSERV handle, const std::vector<std::string>& words,
              const std::vector<uint8_t>& tokens = {})
      : cb(lex::test::request(function, handle)), texts(words), elements(words.size()) {
    for (size_t i = 0; i < texts.size(); ++i) {
      elements[i] = {};
      elements[i].lx_data_p = reinterpret_cast<LX_UCHAR*>(texts[i].data());
      elements[i].lx_data_len = static_cast<LX_USHORT>(texts[i].size());
    }
    cb.lx_elt_format = 1;
    cb.lx_elements_p = elements.empty() ? nullptr : elements.data();
    cb.lx_elements_ct = static_cast<LX_USHORT>(elements.size());
    cb.lx_dict_tkns_ct = static_cast<LX_USHORT>(tokens.size());
    for (size_t i = 0; i < tokens.size() && i < LX_MAX_DICT_TKNS; ++i) cb.lx_dict_tkns[i] = tokens[i];
  }
  void withReply(size_t size) {
    reply.assign(size, 0);
    cb.lx_reply_p = reply.empty() ? nullptr : reply.data();
    cb.lx_reply_size = static_cast<LX_UINT>(size);
  }
  uint16_t run() {
    NlpEntry(&cb);
    return cb.lx_rc;
  }
  std::vector<uint16_t> codes() const {
    std::vector<uint16_t> out;
    for (const LX_ELEMENT& e : elements) out.push_back(e.lx_rc);
    return out;
  }
};

}  // namespace qvx::lex::engine::test
