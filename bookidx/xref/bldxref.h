// The cross-reference phase: the occurrence lists of the index words into
// data blocks in the cross-reference work file, with their directory.
#pragma once
#include <cstdint>
#include <vector>

#include "ground/builder.h"
#include "occurrences.h"
#include "xrefcode.h"

namespace qvx::bookidx {

// Writes the data blocks (numbered from 1) to the work file pXRFname, sets
// xrf_dbls and xrf_blks (0 while the directory fits the header record) and
// returns the directory.
std::vector<xref::DirEntry> bldxref(const xref::Occurrences& occurrences, uint32_t records,
                                    XG& xg);

// Places the directory, its block numbers moved by `base`: in the header
// block's cross-reference area (its count at 2204, entries from 2208) while
// it has at most 100 entries, else in xg.xrf_cblk (count, then up to 818
// entries each). srch_off says which (2204 or 0). The count word at 2204 holds the number of
// directory entries in both cases.
void bldputdirectory(const std::vector<xref::DirEntry>& directory, uint32_t base,
                     unsigned char* first, XG& xg);
// Cross-reference blocks the directory needs (0 while it fits the header);
// ends the build with 24 past 20.
uint16_t bldxrefblocks(size_t entries, XG& xg);

}  // namespace qvx::bookidx
