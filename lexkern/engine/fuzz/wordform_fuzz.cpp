// Fuzz target: the word-form rules on arbitrary form records and words.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/wordform/wordform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // First byte: the output's capacity; then the word up to a 0; the rest is
  // the record, copied so that a read past it is caught.
  size_t capacity = data[0] % 80 + 1;
  const uint8_t* word = data + 1;
  const uint8_t* end = static_cast<const uint8_t*>(std::memchr(word, 0, size - 1));
  size_t wordLength = end ? static_cast<size_t>(end - word) : size - 1;
  std::vector<uint8_t> input(word, word + wordLength);
  input.push_back(0);
  size_t at = 1 + wordLength + (end ? 1 : 0);
  std::vector<uint8_t> record(data + at, data + size);
  std::vector<uint8_t> output(capacity);
  qvx::lex::engine::NlpBuildWordForm(record.data(), record.size(), input.data(), output.data(), capacity);
  if (!std::memchr(output.data(), 0, capacity)) __builtin_trap();  // the form always ends within the buffer
  return 0;
}
