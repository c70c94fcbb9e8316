// Letters in a nibble stream through a 30-entry letter table: the most
// frequent letters take one nibble, the next fifteen two, any other four.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qvx::dictc {

using Nibbles = std::vector<uint8_t>;

struct LetterCoder {
  std::array<int, 256> index{};  // -1: spelled out
  std::vector<uint8_t> table;    // 30 codes

  // The table of the most frequent letters (counts by letter code).
  explicit LetterCoder(const std::array<size_t, 256>& frequency);
  void push(Nibbles& n, uint8_t code) const;
};

// Packs nibbles two to a byte, high first (an odd last one padded with 0).
std::vector<uint8_t> packNibbles(const Nibbles& n);

}  // namespace qvx::dictc
