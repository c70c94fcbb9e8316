// The language list that a dictionary header's language byte indexes.
#pragma once
#include <cstdint>

namespace qvx::lex {

// The language of an index (0 past the list) and the index of a language
// (32 when it has none).
uint16_t languageOfIndex(uint8_t index);
uint8_t NlpLangIndex(uint16_t language);

}  // namespace qvx::lex
