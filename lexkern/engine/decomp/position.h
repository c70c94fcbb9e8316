// Word-number positioning: the entry of a dictionary's word section that a
// word number (its entry position) names, and the part type it gives the
// decomposition and verification's re-check.
#pragma once
#include <cstdint>

#include "engine/entries.h"

namespace qvx::lex {
struct DictRecord;
struct Context;
}

namespace qvx::lex::engine {

// First-fault number of a word number that the word section does not hold
// where its key index says (status kStatusDamaged).
inline constexpr uint32_t kFaultWordNumber = 7220;

// Whether a dictionary's header marks its words for a re-check: flag 16 in
// file byte 67 with a low nibble of file byte 66 that is neither 4 nor 8
// (docs/dictionary-format.md).
bool dictMarksRecheck(const DictRecord& r);

// Reads entry `number` of the word section into `out`: the block from the
// key index, the closest index point, then entry by entry (at most twice
// the block size in nibbles). A number past the last entry answers false;
// one the blocks do not hold where the key index says is a damaged-section
// fault.
bool NlpPositionWord(Engine& e, const Section& s, uint32_t number, Entry& out);

// The part type of the entry of word number `number` in the dictionary in
// use (e.dictIndex): 2 one letter, 4 a word only inside compounds, else 3
// with compound flags or 5 letters or more, 1 for a shorter one; 0 when the
// dictionary has no word section or no such entry.
uint8_t NlpPositionedPartType(Engine& e, uint32_t number);

// Whether the forms a match found in dictionary `token` are all words only
// inside compounds (type 4 above) of a dictionary marked for a re-check:
// such a form is no word of its own, for verification and the spelling
// aid. False for no match or an unmarked dictionary.
bool NlpOnlyInCompounds(Context& ctx, uint8_t token, const MatchResult& m);

}  // namespace qvx::lex::engine
