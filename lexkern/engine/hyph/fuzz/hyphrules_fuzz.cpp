// Fuzz target: arbitrary bytes as an algorithmic hyphenation part (its
// 40-byte head, directory and rule groups, read through the paging reader)
// marking a word; never a read outside the part or the reader's buffer.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/hyph/hyphrules.h"
#include "qvx/dict/dictformat.h"

namespace {

using namespace qvx::lex::engine::hyph;

bool fromMemory(void* source, uint64_t offset, uint8_t* buffer, size_t count) {
  const auto& bytes = *static_cast<const std::vector<uint8_t>*>(source);
  if (offset > bytes.size() || count > bytes.size() - offset) return false;
  std::copy_n(bytes.begin() + static_cast<long>(offset), count, buffer);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 42) return 0;
  // Byte 0: the word's length; the rest is the part, tagged as the loader
  // requires, its directory length as the head says (within the part).
  size_t length = 1 + data[0] % 20;
  std::vector<uint8_t> part(data + 1, data + size);
  const uint8_t tag[5] = {0xE5, 0xF1, 0x4B, 0xF0, 0x00};
  std::copy(tag, tag + 5, part.begin());
  size_t directory = std::min<size_t>(40 + qvx::lex::dictfmt::get16(part.data() + 18) % 3072, part.size());
  uint8_t letters[qvx::lex::engine::kMaxCodes];
  for (size_t i = 0; i < length; ++i) letters[i] = static_cast<uint8_t>(1 + data[(i + 1) % size] % 26);
  Marked m;
  startMarked(m, letters, length);
  markWithPart({part.data(), directory, part.size(), fromMemory, &part}, m);
  return 0;
}
