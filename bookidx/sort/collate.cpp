// The EBCDIC 500 case tables, built once from the pairs of capital and small
// letters.
#include "collate.h"

#include <array>

namespace qvx::bookidx {

namespace {
// (first capital, first small letter, count) of each run of case pairs.
struct CaseRun {
  unsigned char upper, lower, count;
};
constexpr CaseRun kRuns[] = {
    {0xC1, 0x81, 9}, {0xD1, 0x91, 9}, {0xE2, 0xA2, 8},  // A-I, J-R, S-Z
    {0x62, 0x42, 8},                                    // Â Ä À Á Ã Å Ç Ñ
    {0x71, 0x51, 8},                                    // É Ê Ë È Í Î Ï Ì
    {0x80, 0x70, 1},                                    // Ø
    {0x9E, 0x9C, 1},                                    // Æ
    {0xAC, 0x8C, 3},                                    // Ð Ý Þ
    {0xEB, 0xCB, 5},                                    // Ô Ö Ò Ó Õ
    {0xFB, 0xDB, 4},                                    // Û Ü Ù Ú
};
// Small letters without a capital in this code page: ß, ÿ.
constexpr unsigned char kSmallOnly[] = {0x59, 0xDF};

struct Tables {
  std::array<unsigned char, 256> lower{}, upper{}, charClass{};
  constexpr Tables() {
    for (int i = 0; i < 256; ++i) lower[i] = upper[i] = static_cast<unsigned char>(i);
    for (const CaseRun& run : kRuns)
      for (int k = 0; k < run.count; ++k) {
        unsigned char up = run.upper + k, low = run.lower + k;
        lower[up] = low;
        upper[low] = up;
        charClass[up] = charClass[low] = kClassLetter;
      }
    for (unsigned char c : kSmallOnly) charClass[c] = kClassLetter;
    for (int c = 0xF0; c <= 0xF9; ++c) charClass[c] = kClassDigit;
  }
};
constexpr Tables kTables;
}  // namespace

const std::array<unsigned char, 256> kFoldLower = kTables.lower;
const std::array<unsigned char, 256> kFoldUpper = kTables.upper;
const std::array<unsigned char, 256> kCharClass = kTables.charClass;

int strcmpn(const unsigned char* a, const unsigned char* b) {
  for (;; ++a, ++b) {
    unsigned char x = kFoldLower[*a], y = kFoldLower[*b];
    if (x != y) return x > y ? 1 : -1;
    if (x == 0) return 0;
  }
}

}  // namespace qvx::bookidx
