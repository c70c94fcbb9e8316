// Scans of text for the first of a few stop bytes, eight or sixteen bytes at a time.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The position of the first tag start, carriage return or zero byte of text
// from pos, or end, with the line feeds before it added to `feeds`: the BIF
// reader takes the text between two tags in one run up to there, and a line
// feed costs it no stop.
inline size_t textStopFrom(const char* text, size_t pos, size_t end, unsigned char tagStart, size_t& feeds) {
  size_t count = 0;
#if defined(__SSE2__)
  const __m128i starts = _mm_set1_epi8(static_cast<char>(tagStart)), returns = _mm_set1_epi8('\r'),
                zeros = _mm_setzero_si128(), lineFeeds = _mm_set1_epi8('\n');
  for (; end - pos >= 16; pos += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + pos));
    const __m128i stops = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, starts), _mm_cmpeq_epi8(bytes, returns)),
                                       _mm_cmpeq_epi8(bytes, zeros));
    const unsigned stopBits = static_cast<unsigned>(_mm_movemask_epi8(stops));
    unsigned feedBits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lineFeeds)));
    if (stopBits != 0) {
      const int at = std::countr_zero(stopBits);
      feedBits &= (1u << at) - 1;
      for (; feedBits != 0; feedBits &= feedBits - 1) ++count;
      feeds += count;
      return pos + static_cast<size_t>(at);
    }
    for (; feedBits != 0; feedBits &= feedBits - 1) ++count;
  }
#endif
  for (; pos < end; ++pos) {
    const unsigned char c = static_cast<unsigned char>(text[pos]);
    if (c == tagStart || c == '\r' || c == '\0') break;
    if (c == '\n') ++count;
  }
  feeds += count;
  return pos;
}

}  // namespace qvx::conv
