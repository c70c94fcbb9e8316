// The tables the text phase leaves in the header record and in blocks of
// their own: topic starts (the header's t_chunk, then topic blocks) and the
// chunk table (behind the header record, or in a chunk block).
#pragma once
#include <cstdint>
#include <vector>

#include "ground/builder.h"

namespace qvx::bookidx {

inline constexpr size_t kHeaderTopics = 248;  // entries 2 .. 249 of t_chunk
inline constexpr size_t kBlockTopics = 2046;  // entries 2 .. 2047 of a topic block

// Number of topic blocks the topics need; ends the build with 24 past 8.
int32_t bldtopicblocks(size_t topics, XG& xg);
// Fills t_chunk and the topic blocks xg.top_cblk[0 .. top_blks): each table
// holds its count, the number of the next topic block (the first one's in
// t_chunk, 0 after the last), then its entries.
void bldtopics(const std::vector<uint16_t>& topics, uint16_t firstBlock, XG& xg);

// The chunk table: its count (entries after the second), 0, then one entry
// per text block.
std::vector<uint16_t> bldchunktable(const std::vector<uint16_t>& chunks, XG& xg);
// True when the table fits behind the header record at chunk_O.
bool bldchunkfits(const std::vector<uint16_t>& table, uint32_t chunkOffset);
// Writes the table at chunk_O of the first index block, or, when it does not
// fit there, 0 and `chunkBlock` at chunk_O and the table into `block`.
void bldputchunks(const std::vector<uint16_t>& table, uint16_t chunkBlock, unsigned char* first,
                  uint32_t chunkOffset, unsigned char* block);

}  // namespace qvx::bookidx
