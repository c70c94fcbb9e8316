// nlpquery: starts a context on code page 500, activates one dictionary,
// looks words up (through the request entry, or with --match through the
// engine's matcher), deactivates it and ends the context, printing each
// answer.
#include <iconv.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "context.h"
#include "dictc.h"
#include "engine/engine.h"
#include "qvx/lexkern/lxcb.h"

namespace {

constexpr LX_USHORT kCodePage = 500;

LX_CB request(LX_USHORT function, LX_HNLPSERV handle) {
  LX_CB cb;
  std::memset(&cb, 0, sizeof cb);
  cb.lx_func_code = function;
  cb.lx_serv_area_p = handle;
  cb.lx_num_cpg = kCodePage;
  cb.lx_elt_format = 1;
  return cb;
}

// A word in the request's code page (EBCDIC 500).
std::string toPage(const std::string& utf8) {
  iconv_t cd = iconv_open("IBM500", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  std::string out(utf8.size() * 4 + 4, '\0');
  char* in = const_cast<char*>(utf8.data());
  size_t inLeft = utf8.size(), outLeft = out.size();
  char* o = out.data();
  size_t rc = iconv(cd, &in, &inLeft, &o, &outLeft);
  iconv_close(cd);
  if (rc == static_cast<size_t>(-1)) return {};
  out.resize(out.size() - outLeft);
  return out;
}

void lookUp(LX_HNLPSERV handle, LX_UCHAR token, const char* word) {
  std::string bytes = toPage(word);
  LX_ELEMENT element{};
  element.lx_data_p = reinterpret_cast<LX_UCHAR*>(bytes.data());
  element.lx_data_len = static_cast<LX_USHORT>(bytes.size());
  element.lx_type = 1;
  LX_CB cb = request(24, handle);
  cb.lx_elements_p = &element;
  cb.lx_elements_ct = 1;
  cb.lx_dict_tkns_ct = 1;
  cb.lx_dict_tkns[0] = token;
  NlpEntry(&cb);
  std::printf("lookup %s: rc %u element rc %u\n", word, cb.lx_rc, element.lx_rc);
}

// The matcher's answer for a word: its entry positions, or "not found".
void match(LX_HNLPSERV handle, LX_UCHAR token, const char* word) {
  std::vector<uint8_t> codes;
  qvx::lex::Context* ctx = qvx::lex::findContext(handle);
  if (!ctx || !qvx::dictc::toLetterCodes(word, codes) || codes.empty()) {
    std::printf("match %s: not a word\n", word);
    return;
  }
  using namespace qvx::lex::engine;
  MatchResult r = matchWord(*ctx, token, codes.data(), codes.size(), kSwCollect);
  if (r.status == kStatusNotFound) {
    std::printf("match %s: not found\n", word);
  } else if (r.status != kStatusOk) {
    std::printf("match %s: status %u\n", word, r.status);
  } else {
    std::printf("match %s: position", word);
    for (int i = 0; i < r.count; ++i) std::printf(" %u", r.matches[i].position);
    std::printf("\n");
  }
}

int usage() {
  std::fprintf(stderr, "usage: nlpquery [--path DIRS] --activate NAME [--match] [WORD...]\n"
                       "  --match   print the entry positions the matcher finds for each word\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const char* path = nullptr;
  const char* name = nullptr;
  std::vector<const char*> words;
  bool matching = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--match")) {
      matching = true;
      continue;
    }
    if (!std::strcmp(argv[i], "--path") && i + 1 < argc) path = argv[++i];
    else if (!std::strcmp(argv[i], "--activate") && i + 1 < argc) name = argv[++i];
    else if (argv[i][0] == '-') return usage();
    else words.push_back(argv[i]);
  }
  if (!name) return usage();

  LX_CB start = request(512, 0);
  NlpEntry(&start);
  if (start.lx_rc != LX_RC_OK) {
    std::printf("start: rc %u\n", start.lx_rc);
    return 1;
  }
  LX_HNLPSERV handle = start.lx_serv_area_p;
  if (path) NlpSetSearchPath(handle, path);

  LX_ACTIVATE_REPLY reply{};
  LX_CB activate = request(9, handle);
  std::string dictName = name;
  activate.lx_dict_names_p = dictName.data();
  activate.lx_reply_p = &reply;
  activate.lx_reply_size = sizeof reply;
  NlpEntry(&activate);
  bool active = activate.lx_rc == LX_RC_OK;
  if (active)
    std::printf("activate: rc 73 token %u kind %u level %u language %u path %s\n", reply.dict_token,
                reply.dict_type, reply.dict_version, reply.lang_code, reply.dict_name);
  else
    std::printf("activate: rc %u\n", activate.lx_rc);

  for (const char* w : words)
    if (active) (matching ? match : lookUp)(handle, reply.dict_token, w);

  int status = active ? 0 : 1;
  if (active) {
    LX_CB deactivate = request(10, handle);
    deactivate.lx_dict_tkns_ct = 1;
    deactivate.lx_dict_tkns[0] = reply.dict_token;
    NlpEntry(&deactivate);
    std::printf("deactivate: rc %u\n", deactivate.lx_rc);
    if (deactivate.lx_rc != LX_RC_OK) status = 1;
  }
  LX_CB end = request(513, handle);
  NlpEntry(&end);
  std::printf("end: rc %u\n", end.lx_rc);
  return end.lx_rc == LX_RC_OK ? status : 1;
}
