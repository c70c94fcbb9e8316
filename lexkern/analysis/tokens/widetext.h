// A token's text as 16-bit character codes, as the Japanese segmenter
// reads it.
#pragma once
#include <cstdint>

#include "records.h"

namespace qvx::lex {
struct Context;
}

namespace qvx::lex::tok {

// Writes the selected parts' text as 16-bit codes (at most `capacity`
// units, then a zero unit when room is left; the last unit is made zero
// when the text fills the buffer): double-byte text a code a character,
// single-byte text a code a byte, a half-width kana as its full-width code
// and, followed by a voicing mark it takes, as the combined code; the
// trailing blanks between parts as blanks. Answers the units of the whole
// text (without the zero), so a null buffer measures it. `sources`, when
// given (`capacity` entries), takes the text byte each unit begins at.
uint32_t NlpTokenWideText(Context& ctx, const TokenRecord& token, uint16_t selector, uint16_t* buffer,
                          uint32_t capacity, const unsigned char** sources = nullptr);

}  // namespace qvx::lex::tok
