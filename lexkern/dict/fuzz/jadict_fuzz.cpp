// Fuzz target: arbitrary file contents opened as an indexed Japanese
// dictionary and as a Japanese word list, then closed again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "dict/jadict.h"
#include "fuzz/fuzzcontext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qvx::lex::Context* ctx = qvx::lex::fuzz::fuzzContext();
  if (!ctx) return 0;
  const std::string path = qvx::fuzz::writeInput("f.jpn", data, size);
  qvx::lex::JaReport report;
  qvx::lex::JsDict* js = nullptr;
  if (qvx::lex::NlpOpenJsDict(*ctx, path.c_str(), js, report) == 73) qvx::lex::NlpCloseJsDict(js);
  qvx::lex::JuDict* ju = nullptr;
  uint16_t rc = qvx::lex::NlpOpenJuDict(*ctx, path.c_str(), ju, report);
  if (rc == 73 || rc == 37) qvx::lex::NlpCloseJuDict(ju);
  return 0;
}
