// Fuzz target: a binary word list written out as text, and the probe of a
// text list's first line, on arbitrary file contents.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "context/context.h"
#include "dict/dict.h"
#include "dict/wordlist.h"
#include "qvx/lexkern/lxcb.h"

namespace {

struct Setup {
  qvx::lex::Context* ctx = nullptr;
  std::string dir;
  Setup() {
    LX_CB cb;
    std::memset(&cb, 0, sizeof cb);
    cb.lx_func_code = 512;
    cb.lx_num_cpg = 850;
    NlpEntry(&cb);
    ctx = qvx::lex::findContext(cb.lx_serv_area_p);
    char folder[] = "/tmp/wordlist-fuzz-XXXXXX";
    if (mkdtemp(folder)) dir = folder;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Setup setup;
  if (!setup.ctx || setup.dir.empty()) return 0;
  std::string source = setup.dir + "/f.bin";
  FILE* f = std::fopen(source.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  char path[qvx::lex::kMaxDictName + 1];
  for (uint8_t kind : {4, 5}) {
    std::snprintf(path, sizeof path, "%s", source.c_str());
    qvx::lex::NlpExtractWordList(*setup.ctx, path, sizeof path, kind);
  }
  qvx::lex::ProbeResult result;
  qvx::lex::NlpProbeWordList(*setup.ctx, source.c_str(), result);
  std::snprintf(path, sizeof path, "%s", source.c_str());
  qvx::lex::NlpProbeDict(*setup.ctx, path, sizeof path, false, result);
  for (const char* made : {"/f.add", "/f.stw"}) std::remove((setup.dir + made).c_str());
  return 0;
}
