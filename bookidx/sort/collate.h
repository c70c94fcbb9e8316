// Case folding and letter classes over EBCDIC code page 500, the book's code
// page: the tables every comparison and word split of the builder uses.
#pragma once
#include <array>
#include <cstdint>
#include <cstring>

namespace qvx::bookidx {

// Lower-case fold: capitals (accented ones included) to their small letters;
// every other byte to itself.
extern const std::array<unsigned char, 256> kFoldLower;
// Upper-case fold: the reverse.
extern const std::array<unsigned char, 256> kFoldUpper;
// Each byte's class: kClassLetter for letters of either case, kClassDigit
// for digits, 0 otherwise. One table, so that a word's run of letters and
// digits costs one look-up a byte.
inline constexpr unsigned char kClassLetter = 1, kClassDigit = 2;
extern const std::array<unsigned char, 256> kCharClass;

inline bool isLetter(unsigned char c) { return (kCharClass[c] & kClassLetter) != 0; }
inline bool isDigit(unsigned char c) { return c >= 0xF0 && c <= 0xF9; }
inline bool isLetterOrDigit(unsigned char c) { return kCharClass[c] != 0; }
inline bool isSmall(unsigned char c) { return isLetter(c) && kFoldUpper[c] != c; }
inline bool isSmallOnly(unsigned char c) {  // ß and ÿ have no capital
  return isSmall(c) || (isLetter(c) && kFoldLower[c] == c);
}

// Byte order of two NUL-terminated texts, as strcmp.
inline int bytecmp(const unsigned char* a, const unsigned char* b) {
  return std::strcmp(reinterpret_cast<const char*>(a), reinterpret_cast<const char*>(b));
}

// Case-insensitive compare of two NUL-terminated texts through kFoldLower:
// 0 when equal, 1 when a sorts after b, -1 otherwise.
int strcmpn(const unsigned char* a, const unsigned char* b);

// A text's first eight bytes (through fold, when given) as one big-endian
// number, zeros after its end. Two texts whose keys differ compare as their
// keys do, under bytecmp (or strcmpn with kFoldLower), so a sort compares
// the keys and only texts that share eight bytes, or are equal, by text.
inline uint64_t leadKey(const unsigned char* text,
                        const std::array<unsigned char, 256>* fold = nullptr) {
  uint64_t key = 0;
  for (int i = 0; i < 8 && text[i] != 0; ++i)
    key |= uint64_t{fold != nullptr ? (*fold)[text[i]] : text[i]} << (56 - 8 * i);
  return key;
}

}  // namespace qvx::bookidx
