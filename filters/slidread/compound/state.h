// The compound document reader's state and what its parts tell each other:
// slots, caches, sector access and chain walks.
#pragma once
#include <cstdint>
#include <vector>

#include "qvx/slid/compound.h"

namespace qvx::slid::cfb {

constexpr int32_t kSector = 512;
constexpr int32_t kMiniSector = 64;
constexpr uint32_t kMiniCutoff = 4096;   // smaller streams live in the mini stream
constexpr int32_t kLinksPerSector = kSector / 4;
constexpr int32_t kEndOfChain = -2;
constexpr int32_t kFreeSector = -1;
constexpr int32_t kEntrySize = 128;
constexpr int32_t kNameUnits = 32;
constexpr int32_t kBlockSectors = 8;     // sectors a block-cache entry holds
constexpr int32_t kBlockBytes = kBlockSectors * kSector;
constexpr int kCacheBlocks = 4;
constexpr int32_t kHeaderRead = 2048;
constexpr int32_t kSectorBufferSize = 2050;
constexpr int32_t kListPageSize = 2048;  // the sector-list files' page
constexpr int32_t kRecentSectors = 256;  // list entries a stream keeps at hand

struct DocumentSlot {
  bool used = false;
  int32_t file = -1;
  int64_t fileSize = 0;
  int32_t firstDirectory = 0;
  int32_t fatCount = 0;
  int32_t firstMini = 0;
  int32_t miniCount = 0;
  int32_t* fatList = nullptr;  // sector numbers of the allocation table
  int32_t fatRoom = 0;
  int32_t directory = -1;      // stream slot of the directory
  int32_t miniStart = kEndOfChain;  // the root entry: the mini stream's chain and size
  uint32_t miniSize = 0;
  ErrorCallback onError = nullptr;
};

struct StreamSlot {
  int32_t document = -1;  // -1: free
  int32_t start = kEndOfChain;
  uint32_t size = 0;
  uint32_t position = 0;
  // A large stream: its sector list in a paged temporary file, one sector
  // in memory.
  int32_t sectorList = -1;
  char* listName = nullptr;
  unsigned char* sector = nullptr;
  int32_t loadedIndex = -1;
  // List entries looked up lately, by index (direct-mapped; 0 = empty, else
  // the index plus one): readers come back to the same few places of a
  // stream, and each entry not kept here costs a page of the list file.
  int32_t recentIndex[kRecentSectors] = {};
  int32_t recentSector[kRecentSectors] = {};
  // A small stream: its whole contents.
  unsigned char* whole = nullptr;
};

struct CacheBlock {
  int32_t document = -1;  // -1: empty
  int32_t first = -1;     // first and last sector held
  int32_t last = -1;
  int rank = 0;           // 0 most recently used
  int32_t valid = 0;      // bytes the file held; the rest reads as zeros
  unsigned char* data = nullptr;
};

struct FatCache {
  int32_t document = -1;
  int32_t tableSector = -1;  // index into the document's allocation-table list
  int32_t links[kLinksPerSector] = {};
};

struct CompoundState {
  uint64_t conversion = 0;
  bool ready = false;  // shared buffers allocated
  DocumentSlot docs[kMaxDocuments];
  StreamSlot streams[kMaxStreams];
  unsigned char* sectorBuffer = nullptr;
  FatCache fat;
  CacheBlock cache[kCacheBlocks];
};

// The running conversion's state; an earlier conversion's is forgotten.
CompoundState& Compound();
DocumentSlot* DocumentOf(int32_t doc);
StreamSlot* StreamOf(int32_t s);
// Hands the document's callback `code`; answers -1.
int32_t Refuse(int32_t doc, int32_t code);

// ---- sectors (sectors.cpp) ----
// Sectors whose start lies inside the file.
int64_t SectorsInFile(const DocumentSlot& d);
bool SectorInFile(const DocumentSlot& d, int32_t sector);
// Reads up to `count` bytes at `offset`; answers the bytes read, -1 on failure.
int32_t ReadFileAt(const DocumentSlot& d, int64_t offset, void* buffer, int32_t count);
// The 512 bytes of a sector through the block cache; null when the sector is
// not in the file or can't be read.
const unsigned char* SectorBytes(int32_t doc, int32_t sector);
// The allocation-table entry of sector n (-1 beyond the table); false when
// the table's sector can't be read.
bool FatLink(int32_t doc, int32_t n, int32_t& link);
// Drops what the caches hold of a document.
void ForgetCached(int32_t doc);

// Follows a chain of the allocation table, refusing a sector outside the
// file, a sector seen before and a chain longer than `limit`.
class ChainWalk {
 public:
  ChainWalk(int32_t doc, int32_t start, int64_t limit);
  // 1 with the next sector in `sector`, 0 at the end of the chain, -1 when
  // the chain is damaged or can't be read.
  int next(int32_t& sector);
  int64_t count() const { return count_; }

 private:
  int32_t doc_;
  int32_t upcoming_;
  int32_t current_ = -1;
  int64_t count_ = 0;
  int64_t limit_;
  std::vector<bool> seen_;
};

// ---- streams (streams.cpp) ----
// Opens a stream slot for a chain; answers 0 with the slot, or a code.
// The directory's size is its chain's length.
int32_t OpenChainStream(int32_t doc, int32_t start, uint32_t size, bool isDirectory,
                        int32_t& slot);
void ReleaseStream(StreamSlot& s);

// ---- directory (directory.cpp) ----
struct DirEntry {
  uint16_t name[kNameUnits] = {};
  int32_t nameLength = 0;  // units before the terminator, at most 32
  int32_t left = -1, right = -1, child = -1;
  int32_t start = kEndOfChain;
  uint32_t size = 0;
};
int32_t EntryCount(int32_t doc);
bool ReadEntry(int32_t doc, int32_t k, DirEntry& entry);

}  // namespace qvx::slid::cfb
