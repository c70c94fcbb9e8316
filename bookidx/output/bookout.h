// The book file as the builder sees it: opened after the picture part (or
// created), extended by the builder part, cut to its final length.
#pragma once
#include <cstdint>

#include "ground/builder.h"

namespace qvx::bookidx {

// Opens the book file for update and positions it at the block the picture
// part's count names (0 when the count is 0 or the file is empty), or creates
// it when it does not exist. Ends the build with 20 when it can be neither
// opened nor created, or when its count points past its end.
void bldopenbook(XG& xg);
// Writes one 4096-byte block at the current end of the builder part; tests
// the cancel word first; ends the build with 84 when the write fails.
void bldputblock(const unsigned char* block, XG& xg);
// Cuts the file to the end of the builder part and closes it; ends the build
// with 84 when either fails.
void bldclosebook(XG& xg);

}  // namespace qvx::bookidx
