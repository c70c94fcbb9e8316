// A scan of text for the first blank or stop byte, eight bytes at a time.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace qvx::conv {

// The position of the first blank or `stop` byte of text from pos, or end.
// Eight bytes at a time: the formatter's word phase scans every letter of a
// paragraph with it.
inline size_t blankOrStopFrom(const char* text, size_t pos, size_t end, unsigned char stop) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr uint64_t kOnes = 0x0101010101010101ULL, kHighs = 0x8080808080808080ULL;
    const uint64_t blanks = kOnes * ' ', stops = kOnes * stop;
    for (; end - pos >= 8; pos += 8) {
      uint64_t bytes;
      std::memcpy(&bytes, text + pos, sizeof bytes);
      // A byte that equals the blank (or stop) is zero after the XOR; the
      // lowest flagged byte is the first such one (a false flag only ever
      // stands above a true one).
      const uint64_t a = bytes ^ blanks, b = bytes ^ stops;
      const uint64_t found = (((a - kOnes) & ~a) | ((b - kOnes) & ~b)) & kHighs;
      if (found != 0) return pos + static_cast<size_t>(std::countr_zero(found)) / 8;
    }
  }
  while (pos < end && text[pos] != ' ' && static_cast<unsigned char>(text[pos]) != stop) ++pos;
  return pos;
}

}  // namespace qvx::conv
