// The numeral characters and the ordinal prefix of the Chinese pages.
#include <algorithm>
#include <iterator>

#include "candidates.h"

namespace qvx::lex {
namespace {

// Simplified (GB2312 codes), sorted.
constexpr uint16_t kSimplified[] = {
    0xB0C6, 0xB0CB, 0xB0D9, 0xB0DB, 0xB6FE, 0xB7A1, 0xBEC1, 0xBEC5, 0xC1BD, 0xC1E3, 0xC1F9,
    0xC2BD, 0xC6DF, 0xC6E2, 0xC7A7, 0xC7AA, 0xC8FD, 0xC8FE, 0xCAAE, 0xCAB0, 0xCBC1, 0xCBC4,
    0xCDF2, 0xCEE5, 0xCEE9, 0xD2BB, 0xD2BC, 0xD2D2, 0xD2DA, 0xD5D7, 0xD8A5, 0xD8A6};
// Traditional (the 948 page's codes), sorted.
constexpr uint16_t kTraditional[] = {
    0x8740, 0x8744, 0x8746, 0x874B, 0x8C40, 0x8C41, 0x8C43, 0x8C45, 0x8C47, 0x8C4B,
    0x8C51, 0x8C54, 0x8C64, 0x8C8C, 0x8C9A, 0x8CA9, 0x8CBB, 0x8D42, 0x8D5D, 0x8DAE,
    0x8DBC, 0x8E6A, 0x8FA9, 0x8FF4, 0x9044, 0x92C3, 0x92EE, 0x94E4, 0x96B4, 0x98F2,
    0x9982, 0x9B52, 0x9CDA, 0x9CFB, 0x9DD9, 0x9FFB, 0xA945};
static_assert(std::size(kSimplified) == 32 && std::size(kTraditional) == 37);

bool simplified(uint16_t page) { return page == 935 || page == 1381; }
bool traditional(uint16_t page) { return page == 937 || page == 948; }

template <size_t N>
bool among(const uint16_t (&codes)[N], uint16_t code) {
  return std::binary_search(std::begin(codes), std::end(codes), code);
}

}  // namespace

bool NlpIsChineseNumeral(uint16_t codePage, uint16_t code) {
  if (simplified(codePage)) return among(kSimplified, code);
  if (traditional(codePage)) return among(kTraditional, code);
  return false;
}

bool NlpIsOrdinalPrefix(uint16_t codePage, uint16_t code) {
  return (simplified(codePage) && code == 0xB5DA) || (traditional(codePage) && code == 0x9868);
}

}  // namespace qvx::lex
