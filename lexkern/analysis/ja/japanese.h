// The Japanese segmenter: the language handler of Japanese (10564).
#pragma once
#include <cstdint>

#include "analysis/language.h"

namespace qvx::lex {

// Cuts the run from `first` to `last` into words and marks each with its
// category codes (property 0x3044; 0x3022 for a bare boundary word). 73;
// 109 a code page that is not Japanese (the tokens uncut); 11 a dictionary
// not activated; 62 no category tables; 17, 23 no first or last token; 60
// memory; 86 an internal fault.
uint16_t NlpJapaneseHandler(Context& ctx, tok::TokenRecord*& first, tok::TokenRecord*& last,
                            uint16_t dictCount, const uint8_t* dictTokens);

}  // namespace qvx::lex
