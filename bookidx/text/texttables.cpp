// Topic tables and the chunk table.
#include "texttables.h"

#include <cstring>

#include "ground/booklimits.h"

namespace qvx::bookidx {

namespace {
namespace texttables { constexpr const char* kModule = "BLDTEXT"; }

void putWords(unsigned char* at, const std::vector<uint16_t>& words) {
  for (size_t i = 0; i < words.size(); ++i) book::put16(at + 2 * i, words[i]);
}
}  // namespace

// Rounds the topics beyond the header's 248 up to whole blocks of 2046: 248 topics need no block,
// 249 to 2294 need one, 2295 need two. bldtext also calls this before the blocks exist, to lay out
// the sections behind them.
int32_t bldtopicblocks(size_t topics, XG& xg) {
  size_t over = topics > kHeaderTopics ? topics - kHeaderTopics : 0;
  int64_t blocks = static_cast<int64_t>((over + kBlockTopics - 1) / kBlockTopics);
  bldlimit(texttables::kModule, Limit::TopicBlocks, blocks, xg);
  return static_cast<int32_t>(blocks);
}

// Topics are taken in order, the header's share first; next carries the position from one block to
// the following. firstBlock is a stored link, so it must already count from 1.
void bldtopics(const std::vector<uint16_t>& topics, uint16_t firstBlock, XG& xg) {
  book::BookIndexHeader& head = xg.header;
  int32_t blocks = bldtopicblocks(topics.size(), xg);
  size_t inHeader = topics.size() < kHeaderTopics ? topics.size() : kHeaderTopics;
  std::memset(head.t_chunk, 0, sizeof head.t_chunk);
  head.t_chunk[0] = static_cast<uint16_t>(inHeader);
  head.t_chunk[1] = blocks > 0 ? firstBlock : 0;
  for (size_t i = 0; i < inHeader; ++i) head.t_chunk[2 + i] = topics[i];
  size_t next = inHeader;
  for (int32_t b = 0; b < blocks; ++b) {
    auto* block = static_cast<unsigned char*>(bldgstor("BLDTEXT:top_cblk", book::kBlockSize, xg));
    xg.top_cblk[b] = block;
    // Kept in step with top_cblk, as bldlayout and writePart go by this count.
    xg.top_blks = b + 1;
    size_t count = topics.size() - next < kBlockTopics ? topics.size() - next : kBlockTopics;
    book::put16(block, static_cast<uint16_t>(count));
    // The blocks are written one behind another, so links just count up: with firstBlock 40 and
    // two blocks, the first holds 41 and the last 0.
    book::put16(block + 2, b + 1 < blocks ? static_cast<uint16_t>(firstBlock + b + 1) : 0);
    for (size_t i = 0; i < count; ++i) book::put16(block + 4 + 2 * i, topics[next + i]);
    next += count;
  }
}

std::vector<uint16_t> bldchunktable(const std::vector<uint16_t>& chunks, XG& xg) {
  bldlimit(texttables::kModule, Limit::ChunkEntries, static_cast<int64_t>(chunks.size()), xg);
  std::vector<uint16_t> table{static_cast<uint16_t>(chunks.size()), 0};
  table.insert(table.end(), chunks.begin(), chunks.end());
  return table;
}

bool bldchunkfits(const std::vector<uint16_t>& table, uint32_t chunkOffset) {
  return chunkOffset + 2 * table.size() <= book::kBlockSize;
}

void bldputchunks(const std::vector<uint16_t>& table, uint16_t chunkBlock, unsigned char* first,
                  uint32_t chunkOffset, unsigned char* block) {
  // bldtext makes the same test to decide whether a chunk block is laid out and written, so both
  // must see the same table and offset.
  if (bldchunkfits(table, chunkOffset)) {
    putWords(first + chunkOffset, table);
    return;
  }
  putWords(first + chunkOffset, {0, chunkBlock});
  putWords(block, table);
}

}  // namespace qvx::bookidx
