// Length-prefixed entries of the builder part and the growing index buffer.
#include <cstring>

#include "qvx/bookfile/bookfile.h"
#include "search.h"

namespace qvx::bookidx {

// Packs variable-length entries into a caller's block and collects finished blocks in one buffer.
// An entry of known length gets its prefix first; one of unknown length is filled behind two
// reserved bytes and closed by bldl2add. Both return the fill point to continue from.
unsigned char* bldl1add(size_t length, unsigned char* fill, const unsigned char* data) {
  if (length == 0) return fill;
  fill += book::putLengthPrefix(fill, static_cast<unsigned>(length));
  std::memmove(fill, data, length);
  return fill + length;
}

unsigned char* bldl2add(unsigned char* fill, unsigned char* start) {
  size_t length = static_cast<size_t>(fill - start) - 2;
  if (length < book::kOneByteLengthBound) {
    start[0] = static_cast<unsigned char>(length);
    // The regions overlap, hence memmove. With 100 bytes of data, start[0] becomes 100 and the
    // entry ends at start + 101.
    std::memmove(start + 1, start + 2, length);
    return fill - 1;
  }
  book::putLengthPrefix(start, static_cast<unsigned>(length));
  return fill;
}

int32_t bldindexappend(const unsigned char* block, XG& xg) {
  // Capacity goes 0, 4, 8, 16 blocks; growing moves the buffer, so earlier pointers into xg.index
  // become stale.
  if (xg.index_blks == xg.index_cap) {
    size_t size = static_cast<size_t>(xg.index_cap) * book::kBlockSize;
    int32_t cap = xg.index_cap == 0 ? 4 : xg.index_cap * 2;
    auto* bigger = static_cast<unsigned char*>(
        bldgstor("BLDINDEX:index", static_cast<size_t>(cap) * book::kBlockSize, xg));
    if (size != 0) std::memcpy(bigger, xg.index, size);
    bldgfree("BLDINDEX:index", xg.index, size, xg);
    xg.index = bigger;
    xg.index_cap = cap;
  }
  std::memcpy(xg.index + static_cast<size_t>(xg.index_blks) * book::kBlockSize, block,
              book::kBlockSize);
  return xg.index_blks++;
}

}  // namespace qvx::bookidx
