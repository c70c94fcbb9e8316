// The candidate words of one gathered Chinese text: dictionary look-ups,
// single characters, numeral runs, pruning to a covering chain.
#pragma once
#include <cstddef>
#include <cstdint>

#include "chinese.h"

namespace qvx::lex {

// Makes the buffers hold at least `text` bytes of text (and its work copy)
// and `candidates` entries; 73 or 60 (the block then as it was).
uint16_t NlpGrowChinese(Context& ctx, ChineseBlock& block, size_t text, size_t candidates);

// Steps 2-5 over block.text[0, textLength): every dictionary word at every
// character, single characters where nothing starts or reaches, numeral
// runs, pruning and cover. 73, 60, or a code of the stem look-up.
uint16_t NlpFindChineseCandidates(Context& ctx, ChineseBlock& block, uint16_t dictCount,
                                  const uint8_t* dictTokens);

// The last live candidate that starts at `offset` (the longest), or null.
ChineseCandidate* NlpLiveCandidateAt(ChineseBlock& block, size_t offset);

// Numerals of the page (935/1381 and 937/948 have them, others none).
bool NlpIsChineseNumeral(uint16_t codePage, uint16_t code);
bool NlpIsOrdinalPrefix(uint16_t codePage, uint16_t code);

}  // namespace qvx::lex
