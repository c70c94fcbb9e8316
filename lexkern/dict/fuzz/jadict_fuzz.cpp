// Fuzz target: arbitrary file contents opened as an indexed Japanese
// dictionary and as a Japanese word list, then closed again.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "context/context.h"
#include "dict/jadict.h"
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
    char folder[] = "/tmp/jadict-fuzz-XXXXXX";
    if (mkdtemp(folder)) dir = folder;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Setup setup;
  if (!setup.ctx || setup.dir.empty()) return 0;
  std::string path = setup.dir + "/f.jpn";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  qvx::lex::JaReport report;
  qvx::lex::JsDict* js = nullptr;
  if (qvx::lex::NlpOpenJsDict(*setup.ctx, path.c_str(), js, report) == 73) qvx::lex::NlpCloseJsDict(js);
  qvx::lex::JuDict* ju = nullptr;
  uint16_t rc = qvx::lex::NlpOpenJuDict(*setup.ctx, path.c_str(), ju, report);
  if (rc == 73 || rc == 37) qvx::lex::NlpCloseJuDict(ju);
  return 0;
}
