// Where a work-file record ends in a run of bytes: the first line feed, carriage return or zero byte.
#pragma once
#include <bit>
#include <cstddef>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace qvx::conv {

// The position of the first line feed, carriage return or zero byte of the
// n bytes at text, or n: the bytes a record's reader must look at alone.
// Sixteen bytes are looked at together while sixteen are left, so a record
// of some forty bytes costs a few steps and no call.
inline size_t recordStop(const char* text, size_t n) {
  size_t pos = 0;
#ifdef __SSE2__
  const __m128i feeds = _mm_set1_epi8('\n');
  const __m128i returns = _mm_set1_epi8('\r');
  const __m128i zeros = _mm_setzero_si128();
  for (; n - pos >= 16; pos += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + pos));
    const __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(bytes, feeds), _mm_cmpeq_epi8(bytes, returns));
    const int found = _mm_movemask_epi8(_mm_or_si128(ends, _mm_cmpeq_epi8(bytes, zeros)));
    if (found != 0) return pos + static_cast<size_t>(std::countr_zero(static_cast<unsigned>(found)));
  }
#endif
  for (; pos < n; ++pos) {
    const char c = text[pos];
    if (c == '\n' || c == '\r' || c == '\0') return pos;
  }
  return n;
}

}  // namespace qvx::conv
