// Sector access of the compound document reader: the file read at an offset,
// the four-block cache, the allocation-table look-up and bounded chain walks.
#include <cstring>

#include "qvx/filt/oslayer.h"
#include "qvx/j7j.h"
#include "qvx/slid/byteorder.h"
#include "state.h"

namespace qvx::slid::cfb {
namespace {

// Turns sector numbers into bytes and follows chains through the allocation table. SectorBytes
// looks for the aligned run of eight sectors holding the one asked for and, when no block of that
// document has it, reads the run over the least recently used block. FatLink keeps one decoded
// table sector of its own, and ChainWalk steps along a chain by asking it for each link.
CacheBlock* findBlock(int32_t doc, int32_t first) {
  for (CacheBlock& b : Compound().cache)
    if (b.document == doc && b.first == first) return &b;
  return nullptr;
}

// Ranks are all different, so exactly one block has the highest.
CacheBlock& leastRecent() {
  CompoundState& c = Compound();
  CacheBlock* oldest = &c.cache[0];
  for (CacheBlock& b : c.cache)
    if (b.rank > oldest->rank) oldest = &b;
  return *oldest;
}

// The used block becomes rank 0; those that were more recent move down one.
void touch(CacheBlock& used) {
  // With ranks 0, 1, 2, 3 and the block of rank 2 used, 0 and 1 become 1 and 2, 3 stays, and the
  // ranks remain distinct.
  for (CacheBlock& b : Compound().cache)
    if (b.rank < used.rank) ++b.rank;
  used.rank = 0;
}

CacheBlock* loadBlock(int32_t doc, int32_t first) {
  const DocumentSlot* d = DocumentOf(doc);
  CacheBlock& b = leastRecent();
  // Emptied first, because a failed read may already have overwritten the data.
  b.document = -1;
  int32_t got = ReadFileAt(*d, static_cast<int64_t>(first) * kSector + kSector, b.data, kBlockBytes);
  if (got <= 0) return nullptr;
  std::memset(b.data + got, 0, static_cast<size_t>(kBlockBytes - got));
  b.document = doc;
  b.first = first;
  b.last = first + kBlockSectors - 1;
  b.valid = got;
  return &b;
}

}  // namespace

int64_t SectorsInFile(const DocumentSlot& d) {
  // Rounds up, so a cut-off last sector counts: 1600 bytes give (1600 - 512 + 511) / 512 = 3
  // sectors, the last holding 64 bytes.
  return d.fileSize > kSector ? (d.fileSize - kSector + kSector - 1) / kSector : 0;
}

bool SectorInFile(const DocumentSlot& d, int32_t sector) {
  return sector >= 0 && sector < SectorsInFile(d);
}

int32_t ReadFileAt(const DocumentSlot& d, int64_t offset, void* buffer, int32_t count) {
  if (filt::J7Jlseek(d.file, offset, 0) != offset) return -1;
  return filt::J7Jread(d.file, buffer, count);
}

const unsigned char* SectorBytes(int32_t doc, int32_t sector) {
  const DocumentSlot* d = DocumentOf(doc);
  if (!d || !SectorInFile(*d, sector)) return nullptr;
  // Sector 13 belongs to the block starting at 8 and lies 5 * 512 = 2560 bytes into it. The
  // pointer returned holds only until the block is reused, so callers copy from it at once.
  int32_t first = sector - sector % kBlockSectors;
  CacheBlock* b = findBlock(doc, first);
  if (!b) b = loadBlock(doc, first);
  if (!b) return nullptr;
  touch(*b);
  int32_t offset = (sector - first) * kSector;
  // A sector the read did not reach is not taken from the block's old bytes.
  return offset < b->valid ? b->data + offset : nullptr;
}

bool FatLink(int32_t doc, int32_t n, int32_t& link) {
  const DocumentSlot* d = DocumentOf(doc);
  link = kFreeSector;
  if (!d || n < 0) return d != nullptr;
  int32_t tableSector = n / kLinksPerSector;
  // Past the table every sector counts as free, which ends a chain without an error.
  if (tableSector >= d->fatCount) return true;
  FatCache& fat = Compound().fat;
  if (fat.document != doc || fat.tableSector != tableSector) {
    fat.document = -1;
    int32_t sector = d->fatList[tableSector];
    unsigned char* bytes = Compound().sectorBuffer;
    if (!SectorInFile(*d, sector)) return false;
    int32_t got = ReadFileAt(*d, static_cast<int64_t>(sector) * kSector + kSector, bytes, kSector);
    if (got <= 0) return false;
    std::memset(bytes + got, 0, static_cast<size_t>(kSector - got));
    // Decoded into the cache's own array, since the sector buffer is shared with other reads. Link
    // 300 is then entry 44 of table sector 2.
    for (int32_t i = 0; i < kLinksPerSector; ++i) fat.links[i] = GetWord32(bytes + 4 * i, 0);
    fat.document = doc;
    fat.tableSector = tableSector;
  }
  link = fat.links[n % kLinksPerSector];
  return true;
}

void ForgetCached(int32_t doc) {
  CompoundState& c = Compound();
  for (CacheBlock& b : c.cache)
    if (b.document == doc) b.document = -1;
  if (c.fat.document == doc) c.fat.document = -1;
}

ChainWalk::ChainWalk(int32_t doc, int32_t start, int64_t limit)
    : doc_(doc), upcoming_(start), limit_(limit) {
  const DocumentSlot* d = DocumentOf(doc);
  seen_.assign(d ? static_cast<size_t>(SectorsInFile(*d)) : 0, false);
}

int ChainWalk::next(int32_t& sector) {
  // The link is looked up only when the next sector is wanted, so a caller that stops early never
  // reads it.
  if (current_ != -1 && !FatLink(doc_, current_, upcoming_)) return -1;
  if (upcoming_ == kFreeSector || upcoming_ == kEndOfChain) return 0;
  const DocumentSlot* d = DocumentOf(doc_);
  // The end of the chain is tested first, so a chain of exactly `limit` sectors still ends
  // normally.
  if (!d || !SectorInFile(*d, upcoming_) || seen_[static_cast<size_t>(upcoming_)] ||
      count_ >= limit_)
    return -1;
  seen_[static_cast<size_t>(upcoming_)] = true;
  ++count_;
  current_ = upcoming_;
  sector = current_;
  return 1;
}

}  // namespace qvx::slid::cfb
