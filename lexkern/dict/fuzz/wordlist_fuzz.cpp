// Fuzz target: a binary word list written out as text, and the probe of a
// text list's first line, on arbitrary file contents.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "dict/dict.h"
#include "dict/user/wordlist.h"
#include "fuzz/fuzzcontext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qvx::lex::Context* ctx = qvx::lex::fuzz::fuzzContext();
  if (!ctx) return 0;
  const std::string source = qvx::fuzz::writeInput("f.bin", data, size);
  char path[qvx::lex::kMaxDictName + 1];
  for (uint8_t kind : {4, 5}) {
    std::snprintf(path, sizeof path, "%s", source.c_str());
    qvx::lex::NlpExtractWordList(*ctx, path, sizeof path, kind);
  }
  qvx::lex::ProbeResult result;
  qvx::lex::NlpProbeWordList(*ctx, source.c_str(), result);
  std::snprintf(path, sizeof path, "%s", source.c_str());
  qvx::lex::NlpProbeDict(*ctx, path, sizeof path, false, result);
  for (const char* made : {"/f.add", "/f.stw"}) std::remove((qvx::fuzz::scratchFolder() + made).c_str());
  return 0;
}
