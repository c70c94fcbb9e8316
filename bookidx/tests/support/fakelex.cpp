// The recording stand-in for the linguistic library's request entry.
#include "fakelex.h"

#include <algorithm>
#include <cstring>

#include "qvx/codepage/codepage.h"

namespace fakelex {

namespace {
// A successful start request (function 512) writes this number into the control block, so a test
// can tell from Request::handle whether later requests carried it.
constexpr uint16_t kHandle = 7;

Script& theScript() {
  static Script s;
  return s;
}
std::vector<Request>& log() {
  static std::vector<Request> l;
  return l;
}

// Runs before the answer is written, so the fields are those the caller sent, the incoming handle
// among them. Text is copied because the request outlives the caller's buffers.
Request record(const LX_CB& cb) {
  Request r;
  r.func = cb.lx_func_code;
  r.rqst_type = cb.lx_rqst_type;
  r.num_cpg = cb.lx_num_cpg;
  r.lang_code = cb.lx_lang_code;
  r.dict_tkns_ct = cb.lx_dict_tkns_ct;
  r.dict_tkn = cb.lx_dict_tkns[0];
  r.elements_ct = cb.lx_elements_ct;
  r.handle = cb.lx_serv_area_p;
  r.elt_format = cb.lx_elt_format;
  r.morph_mask_f = cb.lx_morph_mask_f;
  r.morph_paradigm_f = cb.lx_morph_paradigm_f;
  r.morph_pcode_f = cb.lx_morph_pcode_f;
  r.morph_pos_f = cb.lx_morph_pos_f;
  r.pos_f = cb.lx_pos_f;
  r.word_mod_f = cb.lx_word_mod_f;
  r.reply_size = cb.lx_reply_size;
  r.has_reply = cb.lx_reply_p != nullptr;
  if (cb.lx_dict_names_p != nullptr) r.dict_names = cb.lx_dict_names_p;
  // The log keeps the text of the first element, while elements_ct holds the full count. Without
  // an element the word stays empty, and a morphology request is then looked up under the empty
  // word.
  if (cb.lx_elements_p != nullptr && cb.lx_elements_ct > 0) {
    const LX_ELEMENT& e = cb.lx_elements_p[0];
    r.elt_type = e.lx_type;
    if (e.lx_data_p != nullptr) r.word.assign(e.lx_data_p, e.lx_data_p + e.lx_data_len);
  }
  return r;
}

void activate(LX_CB& cb) {
  const Script& s = theScript();
  cb.lx_rc = s.activate_rc;
  if (s.activate_rc != 73 || cb.lx_reply_p == nullptr) return;
  LX_ACTIVATE_REPLY reply{};
  reply.dict_token = s.token;
  reply.lang_code = s.lang;
  std::memcpy(cb.lx_reply_p, &reply, sizeof reply);
  cb.lx_reply_used = sizeof reply;
}

// An exact match in the script wins over morph_any. With neither, the default code is returned and
// the reply area and lx_reply_used stay as the caller left them.
void morphology(LX_CB& cb, const Bytes& word) {
  const Script& s = theScript();
  auto found = s.morph.find(word);
  if (found == s.morph.end() && !s.morph_any) {
    cb.lx_rc = s.morph_default_rc;
    return;
  }
  const Answer& a = found != s.morph.end() ? found->second : *s.morph_any;
  cb.lx_rc = a.rc;
  // The copy is cut to the caller's room: a 100-byte reply into 64 bytes copies 64 and reports 64.
  // A scripted `used` of 0 or more replaces the reported size but not the bytes copied.
  size_t n = std::min<size_t>(a.reply.size(), cb.lx_reply_size);
  if (cb.lx_reply_p != nullptr && n != 0) std::memcpy(cb.lx_reply_p, a.reply.data(), n);
  cb.lx_reply_used = a.used < 0 ? static_cast<uint32_t>(n) : static_cast<uint32_t>(a.used);
}
}  // namespace

// Both objects are changed in place, so references from script() and requests() stay valid.
void reset() {
  theScript() = Script{};
  log().clear();
}
Script& script() { return theScript(); }
const std::vector<Request>& requests() { return log(); }

std::vector<uint16_t> functions() {
  std::vector<uint16_t> out;
  for (const Request& r : log()) out.push_back(r.func);
  return out;
}

Bytes ebc(const std::string& text) {
  Bytes out;
  for (unsigned char c : text) out.push_back(qvx::codepage::kCp850ToEbcdic[c]);
  return out;
}

// Lengths and counts take one byte each, so each must stay below 256. For "RUN" with one reading
// of the form "run" the size is 1 + 3 + 1 + 13 + (1 + 3) + 1 + 4 = 27 bytes.
Bytes reply(const std::string& word, const std::vector<std::vector<std::string>>& readings) {
  Bytes out;
  Bytes w = ebc(word);
  out.push_back(static_cast<unsigned char>(w.size()));
  out.insert(out.end(), w.begin(), w.end());
  out.push_back(static_cast<unsigned char>(readings.size()));
  for (const auto& forms : readings) {
    Bytes head(13, 0);
    head[7] = 2;  // a class byte, as a reading carries one
    head[12] = static_cast<unsigned char>(forms.size());
    out.insert(out.end(), head.begin(), head.end());
    for (const std::string& form : forms) {
      Bytes f = ebc(form);
      out.push_back(static_cast<unsigned char>(f.size()));
      out.insert(out.end(), f.begin(), f.end());
    }
    out.push_back(1);  // one 4-byte unit after the forms
    out.insert(out.end(), {0xAA, 0xBB, 0xCC, 0xDD});
  }
  return out;
}

}  // namespace fakelex

extern "C" void NlpEntry(LX_CB_P cb) {
  if (cb == nullptr) return;
  fakelex::Request r = fakelex::record(*cb);
  fakelex::log().push_back(r);
  switch (cb->lx_func_code) {
    case 512:
      cb->lx_rc = fakelex::theScript().start_rc;
      if (cb->lx_rc == 73) cb->lx_serv_area_p = fakelex::kHandle;
      break;
    case 9:
      fakelex::activate(*cb);
      break;
    case 17:
      fakelex::morphology(*cb, r.word);
      break;
    // Other function codes succeed without a reply; the log still shows them.
    default:
      cb->lx_rc = 73;
  }
}
