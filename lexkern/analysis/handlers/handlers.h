// The language handlers that run over each unit of the token stream, and
// the table that binds a language id to its handler row.
#pragma once
#include <cstdint>

#include "analysis/language.h"

namespace qvx::lex {

// Rows of the language handler table; the last one ends it and does nothing.
inline constexpr uint32_t kHandlerRows = 25;
inline constexpr uint32_t kEndHandlerRow = kHandlerRows - 1;

// Row of the first table entry for the language, or the end row.
uint32_t NlpHandlerRowOf(uint16_t languageId);

// The handler bound for every language but Chinese and Japanese: the row's
// own handler over each text token of the unit, then the default
// classification.
uint16_t NlpHandleLanguage(Context& ctx, tok::TokenRecord*& first, tok::TokenRecord*& last,
                           uint16_t dictCount, const uint8_t* dictTokens);

}  // namespace qvx::lex
