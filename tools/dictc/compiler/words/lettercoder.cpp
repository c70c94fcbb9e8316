// The letter coder shared by the nibble-coded sections the compiler writes.
#include "lettercoder.h"

#include <algorithm>

#include "qvx/dict/wordsection.h"

namespace qvx::dictc {

LetterCoder::LetterCoder(const std::array<size_t, 256>& freq) {
  using lex::wordfmt::kLetterTableSize;
  std::vector<int> order;
  // Code 0 is left out because 0 fills the unused places of the table.
  for (int c = 1; c < 256; ++c)
    if (freq[c]) order.push_back(c);
  // The stable sort gives equally frequent letters in code order, so the same counts lead to the
  // same table.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return freq[a] > freq[b]; });
  index.fill(-1);
  table.assign(kLetterTableSize, 0);
  for (size_t i = 0; i < order.size() && i < kLetterTableSize; ++i) {
    table[i] = static_cast<uint8_t>(order[i]);
    index[order[i]] = static_cast<int>(i);
  }
}

// 15 is the escape nibble. Place 3 is written as 3, place 17 as 15 2, and a letter outside the
// table, say code 0x41, as 15 15 4 1. The second nibble of a table letter is at most 14, so it
// cannot be taken for the second escape.
void LetterCoder::push(Nibbles& n, uint8_t code) const {
  int i = index[code];
  if (i >= 0 && i < 15) return n.push_back(static_cast<uint8_t>(i));
  n.push_back(15);
  if (i >= 15) return n.push_back(static_cast<uint8_t>(i - 15));
  n.push_back(15);
  n.push_back(code >> 4);
  n.push_back(code & 15);
}

std::vector<uint8_t> packNibbles(const Nibbles& n) {
  std::vector<uint8_t> out((n.size() + 1) / 2, 0);
  for (size_t i = 0; i < n.size(); ++i) out[i / 2] |= static_cast<uint8_t>(i % 2 ? n[i] : n[i] << 4);
  return out;
}

}  // namespace qvx::dictc
