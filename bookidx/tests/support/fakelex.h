// A stand-in for the linguistic library's request entry, linked into the
// builder's tests: it records every request and answers from a script.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "qvx/lexkern/lxcb.h"

namespace fakelex {

using Bytes = std::vector<unsigned char>;

// What one request carried when it arrived.
struct Request {
  uint16_t func = 0, rqst_type = 0, num_cpg = 0, lang_code = 0, dict_tkns_ct = 0;
  uint16_t elements_ct = 0, handle = 0;
  uint8_t dict_tkn = 0, elt_format = 0, elt_type = 0;
  uint8_t morph_mask_f = 0, morph_paradigm_f = 0, morph_pcode_f = 0, morph_pos_f = 0;
  uint8_t pos_f = 0, word_mod_f = 0;
  uint32_t reply_size = 0;
  bool has_reply = false;
  std::string dict_names;  // empty when none was given
  Bytes word;              // the element's text (EBCDIC)
};

// One canned answer to a morphology request.
struct Answer {
  uint16_t rc = 73;
  Bytes reply;
  int64_t used = -1;  // lx_reply_used; -1: the reply's size
};

struct Script {
  uint16_t start_rc = 73;
  uint16_t activate_rc = 73;
  uint8_t token = 3;
  uint16_t lang = 1033;
  std::map<Bytes, Answer> morph;  // by the word as requested (EBCDIC capitals)
  uint16_t morph_default_rc = 87;
  std::optional<Answer> morph_any;  // for every word not in `morph`
};

// Forgets the requests and sets the script back to its defaults.
void reset();
Script& script();
const std::vector<Request>& requests();
// Function codes of the requests, in order.
std::vector<uint16_t> functions();

// Text of code page 850 in EBCDIC 500.
Bytes ebc(const std::string& text);
// A morphology reply: the word, then one reading per list of base forms.
Bytes reply(const std::string& word, const std::vector<std::vector<std::string>>& readings);

}  // namespace fakelex
