// The builder's sorts: the word list's (its sorted front kept, the rest
// merged in) and Shell sorts (gaps n/2, n/4, ... 1) over other lists and the
// index arrays, wherever their order of equal keys can show in a book.
#pragma once
#include <cstdint>

#include "ground/builder.h"

namespace qvx::bookidx {

// Byte order of the texts; when list is the word list, wordcnt and wordocc
// move along, each number's position (`placeOf`) follows, and the re-sort
// interval `limit` grows with `sorted`. The word list's texts are distinct.
void bldsorta(unsigned char** list, int32_t n, XG& xg);
// The word list's sort every `limit` additions: the interval grows and
// `sorted` moves as bldsorta would make them, but the list is left as it is
// until bldsortdue, as only the order of the last such sort can be seen
// (every entry found through the hash index meanwhile).
void bldsortlater(XG& xg);
// Makes the sort bldsortlater noted last, over the entries the list held
// then; the entries added since stay behind them in the order they came.
void bldsortdue(XG& xg);
// Byte order of the texts, nothing moves along.
void bldsortu(unsigned char** list, int32_t n);
// index = 0 .. n-1 ordered by descending wordcnt of the indexed entries.
void bldsortf(int32_t n, uint16_t* index, XG& xg);
// The entries bldsortf puts in its first `front` places, there in no given
// order, the others after them: without bldsortf when no count is shared
// across the front's edge, as only then does its order of equal counts
// choose.
void bldsortfront(int32_t n, int32_t front, uint16_t* index, XG& xg);
// index = 0 .. n-1 ordered case-insensitively; each run of case variants is
// arranged small letters, capitals, first capital, then the rest in byte
// order, and the run's first flag byte says which of these exist (0x40
// capitals, 0x80 first capital, low six bits the count of the rest, 63
// when there are more: the run stays one word, its extent is the run); values
// gets each list entry's position in index; runEnds, when given, each
// position's end of its run (the position after its last case variant).
void bldsortn(unsigned char* const* list, int32_t n, uint16_t* index, unsigned char* flags,
              uint16_t* values, int32_t* runEnds = nullptr);

}  // namespace qvx::bookidx
