// The vocabulary: entry texts in 32768-byte blocks, numbered in order of
// first appearance, with the word list (wordptr, wordocc, wordcnt) beside it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "ground/builder.h"

namespace qvx::bookidx {

// The first vocabulary block, room for 61440 entries in the word list, and
// the three fixed entries: 0 the join mark (count 500000), 1 the full stop,
// 2 the comma.
void bldvinit(XG& xg);
// Appends an entry (text of len bytes, already EBCDIC) with the next number
// at the end of the word list and returns that number. Ends the build with
// 80 at 61440 entries, and with 24 when the vocabulary blocks run out or
// the text is longer than an entry may be. module names the phase in the
// log line.
int32_t bldvadd(const char* module, const unsigned char* text, size_t len, int32_t count,
                XG& xg);

}  // namespace qvx::bookidx
