// Twips into character columns and lines.
#include "text_services.h"

#include <cstdint>

namespace qvx::conv {

namespace {
constexpr int32_t kTwipsPerChar = 144;
constexpr int32_t kTwipsPerLine = 240;

// Huge values (any number a BIF attribute may hold) stop at the largest
// 16-bit count instead of wrapping round to a negative one.
int16_t roundedUnits(int32_t twips, int32_t unit) {
  int32_t units = twips / unit + (twips % unit >= unit / 2 ? 1 : 0);
  return static_cast<int16_t>(units > INT16_MAX ? INT16_MAX : units);
}
}  // namespace

int16_t TWIPs2Chars(int32_t twips) {
  if (twips < 0) return -1;
  if (twips == 0) return 0;
  if (twips < kTwipsPerChar) return 1;
  return roundedUnits(twips, kTwipsPerChar);
}

int16_t TWIPs2Lines(int32_t twips) {
  if (twips < 0) return -1;
  if (twips < kTwipsPerLine / 2) return 0;
  if (twips < kTwipsPerLine) return 1;
  return roundedUnits(twips, kTwipsPerLine);
}

}  // namespace qvx::conv
