// The language list that a dictionary header's language byte indexes.
#include "qvx/dict/languages.h"

namespace qvx::lex {
namespace {

constexpr uint16_t kLanguages[32] = {
    0,     6011,  5997,  4841,  14034, 7011,  7013,  9771,  6156,  18835, 6754,
    4714,  14122, 16077, 9752,  5942,  2168,  8422,  2511,  3820,  16072, 4839,
    14034, 14134, 5991,  17919, 15840, 11438, 4029,  4030,  10564, 19621};

}  // namespace

uint16_t languageOfIndex(uint8_t index) { return index < 32 ? kLanguages[index] : 0; }

uint8_t NlpLangIndex(uint16_t language) {
  for (uint8_t i = 0; i < 32; ++i)
    if (kLanguages[i] == language) return i;
  return 32;
}

}  // namespace qvx::lex
