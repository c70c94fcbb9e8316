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
// Traditional, in the codes of the project's 948 page (Big5, where 一 is
// 0xA440): 一乙七九二八十三千五六卅廿仟四伍兆百玖佰兩拾柒捌參陸壹貳萬肆零億,
// sorted. Host text of 937 reaches the segmenter converted to 948.
constexpr uint16_t kTraditional[] = {
    0xA440, 0xA441, 0xA443, 0xA445, 0xA447, 0xA44B, 0xA451, 0xA454, 0xA464, 0xA4AD, 0xA4BB,
    0xA4CA, 0xA4DC, 0xA561, 0xA57C, 0xA5EE, 0xA5FC, 0xA6CA, 0xA868, 0xA8D5, 0xA8E2, 0xAC42,
    0xAC6D, 0xAEC3, 0xB0D1, 0xB3B0, 0xB3FC, 0xB64C, 0xB855, 0xB876, 0xB973, 0xBBF5};
constexpr uint16_t kOrdinalSimplified = 0xB5DA;   // 第 on GB2312
constexpr uint16_t kOrdinalTraditional = 0xB2C4;  // 第 on Big5
static_assert(std::size(kSimplified) == 32 && std::size(kTraditional) == 32);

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
  return (simplified(codePage) && code == kOrdinalSimplified) ||
         (traditional(codePage) && code == kOrdinalTraditional);
}

}  // namespace qvx::lex
