// The text phase: the tokenized source into compressed text records, then
// the cross-reference phase, then the whole builder part into the book file.
#pragma once
#include "ground/builder.h"

namespace qvx::bookidx {

// Runs after the index phase; writes every block of the builder part.
void bldtext(XG& xg);

// Positions of the builder part's sections, counted from 0 at its first
// block, from the counts of its blocks (each section follows the one before).
struct PartLayout {
  uint32_t text, topics, lemmas, chunk, xref, data, end;
};
PartLayout bldlayout(const XG& xg, uint32_t textBlocks, bool chunkBlock);

// The number a stored link gives the block at `position`: links count from 1
// at the block of the header record (so 0 can mean "no block"); only
// vhfl_blk and the first-word table count from 0.
inline uint32_t bldlink(uint32_t position) { return position + 1; }

}  // namespace qvx::bookidx
