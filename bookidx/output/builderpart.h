// The builder part of the book file: the index blocks (the first holds the
// book index header record) and, as the phases that make them exist, the
// text, topic, lemma, chunk and cross-reference blocks, in that order.
#pragma once
#include <ctime>

#include "ground/builder.h"

namespace qvx::bookidx {

// "mm/dd/yy" and "hh:mm:ss" of `when` in EBCDIC (through tr), 8 bytes each.
void blddate(unsigned char (&date)[8], unsigned char (&time)[8], const std::tm& when,
             const unsigned char* tr);
// The index buffer of one block and the header record with the values the
// layout fixes and the build's date and time.
void bldheaderinit(XG& xg);

}  // namespace qvx::bookidx
