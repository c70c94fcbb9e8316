// Scans of text for the first of a few stop bytes, eight bytes at a time.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace qvx::conv {

namespace bytescan {

constexpr uint64_t kOnes = 0x0101010101010101ULL, kHighs = 0x8080808080808080ULL;

// The high bit of every zero byte of v; the lowest one flagged is the first
// zero byte (a false flag only ever stands above a true one).
inline uint64_t zeroBytes(uint64_t v) { return (v - kOnes) & ~v & kHighs; }

// The first position from pos to end whose eight-byte word `flags` marks
// (flags gives the high bit of each stop byte), or where the bytes left,
// fewer than eight, hold a byte `isStop` takes; end when none does.
template <typename Flags, typename IsStop>
size_t firstStop(const char* text, size_t pos, size_t end, Flags flags, IsStop isStop) {
  if constexpr (std::endian::native == std::endian::little) {
    for (; end - pos >= 8; pos += 8) {
      uint64_t word;
      std::memcpy(&word, text + pos, sizeof word);
      if (const uint64_t found = flags(word); found != 0) return pos + static_cast<size_t>(std::countr_zero(found)) / 8;
    }
  }
  while (pos < end && !isStop(static_cast<unsigned char>(text[pos]))) ++pos;
  return pos;
}

}  // namespace bytescan

// The position of the first blank or `stop` byte of text from pos, or end.
// The formatter's word phase scans every letter of a paragraph with it.
inline size_t blankOrStopFrom(const char* text, size_t pos, size_t end, unsigned char stop) {
  using namespace bytescan;
  const uint64_t blanks = kOnes * ' ', stops = kOnes * stop;
  return firstStop(
      text, pos, end, [&](uint64_t w) { return zeroBytes(w ^ blanks) | zeroBytes(w ^ stops); },
      [stop](unsigned char c) { return c == ' ' || c == stop; });
}

// The position of the first tag start, line feed, carriage return or zero
// byte of text from pos, or end: the bytes the BIF reader's text loop must
// look at alone.
inline size_t lineStopFrom(const char* text, size_t pos, size_t end, unsigned char tagStart) {
  using namespace bytescan;
  const uint64_t starts = kOnes * tagStart, feeds = kOnes * '\n', returns = kOnes * '\r';
  return firstStop(
      text, pos, end,
      [&](uint64_t w) { return zeroBytes(w) | zeroBytes(w ^ feeds) | zeroBytes(w ^ returns) | zeroBytes(w ^ starts); },
      [tagStart](unsigned char c) { return c == tagStart || c == '\n' || c == '\r' || c == '\0'; });
}

}  // namespace qvx::conv
