// The look-up services of the segmenters: a double-byte word's categories in
// one dictionary or in a list of them, and every dictionary stem that
// begins a double-byte text.
#pragma once
#include <cstddef>
#include <cstdint>

#include "context/segrecords.h"

namespace qvx::lex {

struct Context;

// Looks a word up in dictionary `token`. 11 no such dictionary; 65 the
// dictionary is not searchable; 19 a kind with neither look-up below.
// A dictionary of packed forms (as its kind's row says): the word's bytes
// are packed 4-bit codes (a double-byte text as it stands), matched from
// the start or, with `from`, from the entries past that position on. 73 with the base forms' records, each base form once
// (at most ten); 87 no (further) match (also past 36 codes); 62 an entry
// without base forms. With `reached` the look-up steps: it answers the
// first matching entry only and gives back where it stands, from which the
// next look-up goes on; without, every matching entry at once.
// User dictionaries (through the access module, the word's bytes as the
// term): the ids of the entry's alias (lookupalias.h); `from` and `reached`
// are not used.
uint16_t NlpLookupDict(Context& ctx, uint8_t token, const uint8_t* word, size_t length,
                       LookupResults& out, const LookupResume* from, LookupResume* reached);
// The same from the start, nowhere reported (the segmenters' services table).
uint16_t NlpLookupDict(Context& ctx, uint8_t token, const uint8_t* word, size_t length,
                       LookupResults& out);
// Each listed dictionary in order while the answer is 87, 65 or 62; a
// dictionary that knows the word without base forms ends the walk with 87.
// An empty list answers 87.
uint16_t NlpLookupAllDicts(Context& ctx, const uint8_t* tokens, size_t count, const uint8_t* word,
                           size_t length, LookupResults& out);

// Every stem of dictionary `token` that begins the double-byte text, of
// every length (a dictionary word holds at most 16 characters, so a longer
// text is taken up to that), whole characters only, each entry once: 73
// with the stems (at most kMaxStems), 87 none, another code on failure. A host page is looked up as its PC
// partner, and the context's page is restored.
uint16_t NlpStemLookup(Context& ctx, uint8_t token, const uint8_t* text, size_t length,
                       StemResults& out);

}  // namespace qvx::lex
