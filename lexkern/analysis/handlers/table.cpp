// The language handler table's language ids, and the handler dispatcher.
#include "handlers.h"

namespace qvx::lex {

namespace {

// In table order; the last row (id 32) ends the table.
constexpr uint16_t kRowLanguage[kHandlerRows] = {
    2168, 14122, 14134, 16072, 7013, 3820, 4714, 14034, 6754, 4841, 5942, 8422, 9752,
    9771, 7011,  16077, 17919, 19621, 6156, 18835, 4839, 5991, 5997, 6011, 32};

}  // namespace

uint32_t NlpHandlerRowOf(uint16_t languageId) {
  for (uint32_t row = 0; row < kEndHandlerRow; ++row)
    if (kRowLanguage[row] == languageId) return row;
  return kEndHandlerRow;
}

// No language's own steps exist yet: every row does nothing at all.
uint16_t NlpHandleLanguage(Context&, tok::TokenRecord*&, tok::TokenRecord*&, uint16_t,
                           const uint8_t*) {
  return 64;
}

}  // namespace qvx::lex
