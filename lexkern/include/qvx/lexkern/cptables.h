// The built-in single-byte code pages of the linguistic engine: each byte's
// character value (below 256 a letter code or punctuation code of the
// charter in docs/letter-codes.md; 256 a character without a code).
#pragma once
#include <cstdint>

namespace qvx::lex {

inline constexpr int kBuiltinPageCount = 9;
inline constexpr uint16_t kNoCharCode = 256;

struct BuiltinPage {
  uint16_t number;
  uint32_t flags;  // 8: host (EBCDIC) page
  uint16_t chars[256];
};

extern const BuiltinPage kBuiltinPages[kBuiltinPageCount];

// The page of that number, or null.
const BuiltinPage* findBuiltinPage(uint16_t number);

}  // namespace qvx::lex
