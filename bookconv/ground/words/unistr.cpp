// The converter's string service.
#include "unistr.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace qvx::conv {

// Carries out the converter's text operations with the C string functions on zero-terminated
// bytes. The token is mere bookkeeping: open sets it to -1, close leaves it for the caller to
// reset to 0, and the copies and comparisons give the same result whatever it holds. The plain
// copy and append functions check no size, so dst must have room for the text and its terminator.
int32_t Scm_Sopen(int32_t, int16_t, const char*, int32_t* token) {
  if (*token != 0) std::fputs("Executing Scm_Sopen when lToken already defined\n", stdout);
  *token = -1;
  return 0;
}

int32_t Scm_Sclose(int32_t) { return 0; }

int32_t Scm_Xincpy(int32_t, char* dst, const char* src) {
  std::strcpy(dst, src);
  return 0;
}

int32_t Scm_Xoutcpy(int32_t, char* dst, const char* src) {
  std::strcpy(dst, src);
  return 0;
}

// The cast keeps bytes from 0x80 up inside the range toupper accepts where char is signed.
int Scm_Uniupper(int32_t, int ch) { return std::toupper(static_cast<unsigned char>(ch)); }

int CmnUniCmp(const char* a, const char* b) { return std::strcmp(a, b); }

int CmnUniCmpi(int32_t token, const char* a, const char* b) {
  const auto* p = reinterpret_cast<const unsigned char*>(a);
  const auto* q = reinterpret_cast<const unsigned char*>(b);
  for (;; ++p, ++q) {
    int x = Scm_Uniupper(token, *p), y = Scm_Uniupper(token, *q);
    if (x != y || x == 0) return x - y;
  }
}

int CmnUniCmpn(const char* a, const char* b, uint16_t n) { return std::strncmp(a, b, n); }

namespace {
// Independent of the locale, unlike Scm_Uniupper: "a" (0x61) folds to "A" (0x41), but "{" (0x7B)
// also folds to "[" (0x5B).
unsigned char foldHigh(unsigned char c) { return (c >= 0x61 && c <= 0x7F) ? c - 0x20 : c; }
}  // namespace

// Compared in place: no scratch copy that a long string could overrun.
int CmnUniCmpni(int32_t, const char* a, const char* b, uint16_t n) {
  const auto* p = reinterpret_cast<const unsigned char*>(a);
  const auto* q = reinterpret_cast<const unsigned char*>(b);
  for (uint16_t i = 0; i < n; ++i) {
    int x = foldHigh(p[i]), y = foldHigh(q[i]);
    // A zero byte in both texts ends the comparison as equal, so nothing behind a terminator is
    // read.
    if (x != y || x == 0) return x - y;
  }
  return 0;
}

size_t CmnUniLen(const char* s) { return std::strlen(s); }

void CmnUniCpy(char* dst, const char* src) { std::strcpy(dst, src); }

char* CmnUniCpyn(char* dst, const char* src, uint16_t n) {
  size_t len = strnlen(src, n);
  std::memcpy(dst, src, len);
  std::memset(dst + len, 0, n - len);
  return dst;
}

void CmnUniCat(char* dst, const char* src) { std::strcat(dst, src); }

// Needs room in dst for its present text, up to n bytes and the terminator.
void CmnUniCatn(char* dst, const char* src, uint16_t n) {
  size_t end = std::strlen(dst);
  size_t len = strnlen(src, n);
  std::memcpy(dst + end, src, len);
  dst[end + len] = '\0';
}

}  // namespace qvx::conv
