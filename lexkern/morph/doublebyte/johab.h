// A word of the Korean code pages 933 and 944 in the two-byte Johab code
// that the Korean analyser reads, and back. That code is 933's double-byte
// code: Hangul syllables in Johab, Latin letters and digits in row 0x42
// after their single-byte code, other characters as 933 writes them.
#pragma once
#include <cstddef>
#include <cstdint>

namespace qvx::lex {

// 944's single bytes as 933's (0: none), generated from glibc iconv
// (tools/lexpages/gen-johab.py).
extern const uint8_t kAsciiToHost[128];

// Rewrites `length` bytes of page 933 (shift codes dropped, a single byte b
// becomes 0x42 b) or 944 (double-byte characters through the engine's 944
// -> 933 runs, single bytes as on 933) into `out`. False, with nothing
// promised in `out`, for another page, a character without a code, a
// broken pair, or a result longer than `capacity`.
bool NlpKoToJohab(uint32_t page, const uint8_t* word, size_t length, uint8_t* out, size_t capacity,
                  size_t& outLength);

// The way back for a base form, as the page writes it: on both pages the
// Latin row's letters and digits are the single bytes they came from; 933
// puts its other pairs as they stand between shift codes, 944 takes them
// through the engine's 933 -> 944 runs. False for another page, an odd length, a character without a
// code on the page, or a result longer than `capacity`.
bool NlpKoFromJohab(uint32_t page, const uint8_t* johab, size_t length, uint8_t* out, size_t capacity,
                    size_t& outLength);

}  // namespace qvx::lex
