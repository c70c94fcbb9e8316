// The Korean analyser's entry; the records it fills are the context's
// (context/koresult.h), read by function 17's Korean path too.
#pragma once
#include <cstddef>
#include <cstdint>

#include "context/koresult.h"

namespace qvx::lex {

struct Context;

// Analyses one word of `length` bytes in the two-byte Johab code (the
// caller's memory is only read). Mode 1 builds blocks, mode 2 only answers
// whether the word can be analysed; depth gates the weaker rules. Answers 73
// (analyses made), 75 (a leading run of rows 0x50-0x6C), 87 (nothing, also
// for a word shorter than a syllable, longer than 66 bytes or of odd
// length), 60 (no memory for a block), or the look-up's own code.
uint16_t NlpKoreanAnalyse(Context& ctx, const uint8_t* tokens, uint16_t tokenCount, int mode,
                          int depth, const unsigned char* word, size_t length, KoResult& result);

// Frees the blocks of a result record (the record itself is the caller's).
void NlpKoFreeResult(Context& ctx, KoResult& result);

}  // namespace qvx::lex
