// The linguistic context of a build: finding the dictionary, starting and
// ending the context.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lemmas.h"
#include "qvx/buildcmn/paths.h"
#include "qvx/os.h"
#include "qvx/runtimedir.h"

namespace qvx::bookidx {

namespace {
constexpr size_t kReplySize = 4096;
constexpr uint16_t kStartContext = 512, kEndContext = 513, kActivate = 9, kDeactivate = 10;
constexpr uint16_t kSetUp = 3841;
constexpr uint16_t kBookCodePage = 500;  // requests carry EBCDIC text

bool fileOpens(const std::string& path) {
  FILE* file = qvx::os::openStream(path.c_str(), "rb");
  if (file == nullptr) return false;
  qvx::os::closeStream(file);
  return true;
}

void request(LX_CB& cb, uint16_t function) {
  cb.lx_func_code = function;
  NlpEntry(&cb);
}

void endContext(LX_CB& cb) {
  cb.lx_rqst_type = 0;
  request(cb, kEndContext);
}
}  // namespace

std::string bldfinddict(const char* name) {
  if (name == nullptr || *name == '\0') return {};
  if (fileOpens(name)) return name;
  const char* folder = std::getenv("DIVEZ");
  if (folder == nullptr || *folder == '\0') return {};
  const char* base = std::strrchr(name, '/');
  std::string path = joinPath(folder, base != nullptr ? base + 1 : name);
  return fileOpens(path) ? path : std::string();
}

int lexopen(const char* path, LX_CB& cb, XG& xg) {
  // Storage first: nothing may end the build between the start of the
  // context and the point where the caller marks it open.
  if (xg.lex_reply == nullptr)
    xg.lex_reply = static_cast<unsigned char*>(bldgstor("BLDINDEX:lx_reply_p", kReplySize, xg));
  xg.lex_reply_dirty = kReplySize;  // the activation's answer lies in it too
  if (xg.lex_element == nullptr)
    xg.lex_element =
        static_cast<LX_ELEMENT*>(bldgstor("BLDINDEX:lx_elements_p", sizeof(LX_ELEMENT), xg));
  cb = LX_CB{};
  cb.lx_rqst_type = 0;
  cb.lx_num_cpg = kBookCodePage;
  request(cb, kStartContext);
  // A start that fails takes no lock; the library says no more than that.
  // Its unexpected answer is the named lock it could not have (another
  // program held it past the wait); a run-time folder that is not the
  // user's own keeps every start out.
  if (cb.lx_rc != LX_RC_OK)
    return cb.lx_rc == LX_RC_UNEXPECTED || qvx::plat::prepareRuntimeFolder() != 0 ? kLexNoLock : 4;
  cb.lx_rqst_type = 1;
  request(cb, kSetUp);
  cb.lx_rqst_type = 0;
  // The path that was found, so a dictionary found through DIVEZ is the one
  // the library activates.
  std::string name = path;
  cb.lx_dict_names_p = name.data();
  cb.lx_reply_p = xg.lex_reply;
  cb.lx_reply_size = kReplySize;
  request(cb, kActivate);
  cb.lx_dict_names_p = nullptr;
  if (cb.lx_rc != LX_RC_OK) {
    const int refused = cb.lx_rc;
    endContext(cb);
    return refused;
  }
  LX_ACTIVATE_REPLY reply;
  std::memcpy(&reply, xg.lex_reply, sizeof reply);
  cb.lx_dict_tkns[0] = reply.dict_token;
  cb.lx_dict_tkns_ct = 1;
  cb.lx_lang_code = reply.lang_code;
  cb.lx_pos_f = 0;
  cb.lx_word_mod_f = 0;
  cb.lx_elements_p = xg.lex_element;
  cb.lx_elements_ct = 1;
  cb.lx_rqst_type = 0;
  cb.lx_elt_format = 1;
  return 0;
}

void lexclose(LX_CB& cb, XG& xg) {
  cb.lx_rqst_type = 0;
  request(cb, kDeactivate);
  endContext(cb);
  cb.lx_reply_p = nullptr;
  cb.lx_reply_size = 0;
  cb.lx_elements_p = nullptr;
  cb.lx_elements_ct = 0;
  bldgfree("BLDINDEX:lx_reply_p", xg.lex_reply, kReplySize, xg);
  xg.lex_reply = nullptr;
  bldgfree("BLDINDEX:lx_elements_p", xg.lex_element, sizeof(LX_ELEMENT), xg);
  xg.lex_element = nullptr;
}

void bldlexclose(XG& xg) {
  if (xg.DIVEZ == 0 || xg.CB_p == nullptr) return;
  xg.DIVEZ = 0;
  lexclose(*xg.CB_p, xg);
}

}  // namespace qvx::bookidx
