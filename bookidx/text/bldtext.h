// The text phase: the tokenized source into compressed text records, then
// the cross-reference phase, then the whole builder part into the book file.
#pragma once
#include "builder.h"

namespace qvx::bookidx {

// Runs after the index phase; writes every block of the builder part.
void bldtext(XG& xg);

// Block numbers of the builder part's sections, from the counts of its
// blocks (each section follows the one before).
struct PartLayout {
  uint32_t text, topics, lemmas, chunk, xref, data, end;
};
PartLayout bldlayout(const XG& xg, uint32_t textBlocks, bool chunkBlock);

}  // namespace qvx::bookidx
