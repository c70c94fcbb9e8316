// The index phase: the book's vocabulary index, its word codes, the
// frequent-word table and the lemma pair tables, built into the index
// buffer (xg.index, xg.index_blks blocks; the first holds the header).
#pragma once
#include <cstddef>
#include <cstdint>

#include "ground/builder.h"

namespace qvx::bookidx {

// Number of one-byte word code values for a vocabulary of `entries`:
// (61440 - entries) / 256, at most 220.
int32_t bldcoden1(int32_t entries);

// Appends a length-prefixed entry of `length` bytes (one prefix byte below
// 240, else two: 0xF000 + length, big-endian) at fill; nothing for length 0.
// Returns the new fill point. The caller keeps length within 4095.
unsigned char* bldl1add(size_t length, unsigned char* fill, const unsigned char* data);
// Closes an entry opened with two reserved bytes at start and filled up to
// fill: a short one gets a one-byte prefix and moves down by one. Returns the
// new fill point.
unsigned char* bldl2add(unsigned char* fill, unsigned char* start);

// Appends one 4096-byte block to the index buffer, growing it as needed;
// returns the block's number (0 is the header block).
int32_t bldindexappend(const unsigned char* block, XG& xg);

// Stores the lemma pairs as word codes: the header's table first, then
// lemma blocks (xg.lem_cblk, xg.lem_blks), a word's pairs never split
// unless they fill a block alone.
void bldlemtables(XG& xg);
// Fills the next-block numbers of the lemma tables once the lemma blocks
// have their place: they are numbered first, first + 1, ...
void bldlemlink(uint16_t first, XG& xg);

// The vocabulary index blocks from the index order (anptr, normflgs) and
// the first-word table; sets vhfl_blk, v_groups, ndx_blks and chunk_O.
void bldvocindex(XG& xg);

// The second half of the index phase, after bldlemmas.
void bldsearch(XG& xg);
// The whole index phase; returns the number of vocabulary entries.
int32_t bldindex(XG& xg);

}  // namespace qvx::bookidx
