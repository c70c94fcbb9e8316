// The aid's distances: optimal string alignment over small letters, and
// the distance of the letter sets that single-dictionary mode measures.
#include <algorithm>

#include "aid.h"
#include "qvx/lexkern/lettercode.h"

namespace qvx::lex::engine {
namespace {

// Both public distances map letters through kSmallMap and run the same alignment, one on the
// strings as spelled, the other on their ascending letter sets, where order and repeats cost
// nothing.
constexpr size_t kMaxLetters = kAidMaxDistanceLength;
constexpr uint8_t kFirstSetLetter = 1, kLastSetLetter = 26;

int osa(const uint8_t* a, size_t n, const uint8_t* b, size_t m) {
  // Three rows of the table are enough for adjacent transpositions.
  int rows[3][kMaxLetters + 1];
  int *older = rows[0], *prev = rows[1], *cur = rows[2];
  for (size_t j = 0; j <= m; ++j) prev[j] = static_cast<int>(j);
  for (size_t i = 1; i <= n; ++i) {
    cur[0] = static_cast<int>(i);
    for (size_t j = 1; j <= m; ++j) {
      int cost = a[i - 1] == b[j - 1] ? 0 : 1;
      cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + cost});
      // Swapped neighbours cost one edit: for ab against ba, older[0] + 1 gives 1 where the steps
      // above give 2. Testing i > 1 also keeps the still unfilled older row from being read.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        cur[j] = std::min(cur[j], older[j - 2] + 1);
    }
    int* t = older;
    older = prev;
    prev = cur;
    cur = t;
  }
  // The rotation left the last filled row in prev; with n = 0 that is the starting row, giving m.
  return prev[m];
}

size_t smallForm(const uint8_t* in, size_t n, uint8_t* out) {
  for (size_t i = 0; i < n; ++i) out[i] = kSmallMap[in[i]];
  return n;
}

size_t letterSet(const uint8_t* in, size_t n, uint8_t* out) {
  bool seen[kLastSetLetter + 1] = {};
  for (size_t i = 0; i < n; ++i) {
    uint8_t c = kSmallMap[in[i]];
    if (c >= kFirstSetLetter && c <= kLastSetLetter) seen[c] = true;
  }
  size_t k = 0;
  for (uint8_t c = kFirstSetLetter; c <= kLastSetLetter; ++c)
    if (seen[c]) out[k++] = c;
  return k;
}

}  // namespace

int aidDistance(const uint8_t* a, size_t n, const uint8_t* b, size_t m) {
  // A row has 70 cells, column 0 included, so longer strings would overrun it.
  if (n > kMaxLetters || m > kMaxLetters) return -1;
  uint8_t x[kMaxLetters], y[kMaxLetters];
  return osa(x, smallForm(a, n, x), y, smallForm(b, m, y));
}

// Strings of any length fit, since a set holds at most 26 letters; noon against on gives 0.
int letterSetDistance(const uint8_t* a, size_t n, const uint8_t* b, size_t m) {
  uint8_t x[kLastSetLetter], y[kLastSetLetter];
  size_t p = letterSet(a, n, x), q = letterSet(b, m, y);
  return osa(x, p, y, q);
}

}  // namespace qvx::lex::engine
