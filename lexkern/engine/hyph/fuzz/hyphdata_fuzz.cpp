// Fuzz target: arbitrary bytes as a dictionary's hyphenation sections (the
// gap section, then after a split the kind section) and a word; the
// readers place points or answer a fault, never reading outside.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "qvx/lexkern/hyphdata.h"

namespace {

using namespace qvx::lex::engine::hyph;
constexpr size_t kMaxCodes = qvx::lex::kMaxWordCodes;
constexpr uint32_t kBlock = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  // Byte 0: the word's length; byte 1: the word number; byte 2: where the
  // kind section starts (in 16ths of the rest), its high bit the classes.
  size_t length = 1 + data[0] % kMaxCodes;
  uint32_t number = data[1];
  size_t rest = size - 3;
  size_t split = rest * (data[2] % 17) / 16;
  std::vector<uint8_t> gaps(data + 3, data + 3 + split);
  std::vector<uint8_t> kinds(data + 3 + split, data + size);
  uint8_t letters[kMaxCodes];
  for (size_t i = 0; i < length; ++i) letters[i] = static_cast<uint8_t>(1 + (i * 7 + data[i % size]) % 26);
  Marked m;
  startMarked(m, letters, length);
  // Either class table: the engine's, or a Russian dictionary's.
  m.classes = &hyphLetterClasses(data[2] & 0x80 ? 25 : 1);
  bool found = false;
  findException({gaps.data(), gaps.size()}, m, found);
  readGaps({gaps.data(), gaps.size()}, kBlock, number, m);
  applyKinds({kinds.data(), kinds.size()}, number, m);
  applyEndingTable({gaps.data(), gaps.size()}, m);
  return 0;
}
