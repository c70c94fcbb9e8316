// Fuzz target: arbitrary two-byte words through the Korean analyser, on a
// context whose seam answers from a few hand-tagged stems. The first byte
// picks the mode and depth; the rest is the word, in a buffer of its size.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "analysis/ko/korean.h"
#include "fakeengine.h"
#include "fuzz/fuzzcontext.h"

namespace {

// Stems in the Johab code: 학교 (noun), 가 (verb), 생각 (D…V noun), 돕 (B).
void tagStems() {
  using qvx::lex::LookupHit;
  auto& dict = qvx::lex::fake::fakeEngine().dictionaries[1];
  dict[std::string("\xD0\x62\x8A\x61", 4)] = {LookupHit{12, "NMN", 1, 2}};
  dict[std::string("\x88\x61", 2)] = {LookupHit{5, "VIV", 2, 1}};
  dict[std::string("\xAC\x97\x88\x62", 4)] = {LookupHit{2, "DIV", 3, 1}};
  dict[std::string("\x95\xB3", 2)] = {LookupHit{37, "VT_RBV", 4, 1}};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static qvx::lex::Context* ctx = [] {
    qvx::lex::Context* c = qvx::lex::fuzz::fuzzContext();
    if (c) {
      qvx::lex::fake::useFakes(*c);
      tagStems();
    }
    return c;
  }();
  static qvx::lex::KoResult result{};
  if (!ctx || size == 0) return 0;
  int mode = 1 + (data[0] & 1), depth = 1 + (data[0] >> 1) % 5;
  size_t length = size - 1;
  auto word = std::make_unique<unsigned char[]>(length ? length : 1);
  if (length) std::memcpy(word.get(), data + 1, length);
  static const uint8_t token = 1;
  result.count = 0;
  qvx::lex::NlpKoreanAnalyse(*ctx, &token, 1, mode, depth, word.get(), length, result);
  for (int i = 0; i < result.count; ++i)
    if (!result.blocks[i] || strnlen(result.blocks[i]->base, sizeof result.blocks[i]->base) == sizeof result.blocks[i]->base)
      __builtin_trap();  // every counted block is there and its base form ends in its field
  return 0;
}
