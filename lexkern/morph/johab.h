// A word of the Korean code pages 933 and 944 in the two-byte Johab code
// that the Korean analyser reads.
#pragma once
#include <cstddef>
#include <cstdint>

#include "text/dbcspages.h"

namespace qvx::lex {

// Generated from glibc iconv (tools/lexpages/gen-johab.py).
extern const DbcsRun kWideToJohab[];
extern const size_t kWideToJohabCount;
extern const DbcsRun kHostWideToJohab[];  // 933 outside its Hangul rows
extern const size_t kHostWideToJohabCount;
extern const uint8_t kHostSingleToJohab[256];

// Rewrites `length` bytes of page 933 (shift codes dropped: its Hangul
// syllables are Johab already, its other characters go through the tables) or
// 944 (every double-byte character through the runs) into `out`. False,
// with nothing promised in `out`, for another page, a character without a
// Johab code, a broken pair, or a result longer than `capacity`.
bool NlpKoToJohab(uint32_t page, const uint8_t* word, size_t length, uint8_t* out, size_t capacity,
                  size_t& outLength);

}  // namespace qvx::lex
