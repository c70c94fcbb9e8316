// The cross-reference data's byte forms: record-number differences, the
// three occurrence forms, word entries with their fillers, and the packing
// of entries into data blocks with a directory of each block's first word.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace qvx::bookidx::xref {

using Bytes = std::vector<unsigned char>;

inline constexpr unsigned char kDenseMark = 0xFE;
inline constexpr unsigned char kBitmapMark = 0xFF;
inline constexpr unsigned char kBigStep = 0xFD;       // takes 3328 off a difference
inline constexpr uint32_t kBigStepValue = 0xD00;      // 3328
inline constexpr uint32_t kMaxWordStep = 0xFFF;       // 4095: larger steps need fillers
// A filler entry: length 4, word step 4095, data 00 FF (no real entry's data
// starts with 00: differences are at least 1).
inline constexpr unsigned char kFiller[5] = {0x04, 0xFF, 0xFF, 0x00, 0xFF};
inline constexpr size_t kDataHead = 4;                // 00 01, bytes used
inline constexpr size_t kDirEntrySize = 5;            // block, word code, 0
inline constexpr int kHeaderDirEntries = 100;         // in the header record
inline constexpr int kBlockDirEntries = 818;          // per cross-reference block

// A difference of record numbers: 0xFD for every 3328 taken off while more
// than 3327 is left, then the rest in the one-or-two-byte length form.
void putDifference(Bytes& out, uint32_t difference);

// The data of an occurrence list (ascending record numbers from 1, each once)
// in a book of n text records: sparse below n/8 occurrences, dense above
// n - n/8, a bitmap of n/8 + 1 bytes otherwise; into out (emptied first), so
// one buffer serves every word.
void occurrenceData(std::span<const uint16_t> records, uint32_t n, Bytes& out);
Bytes occurrenceData(std::span<const uint16_t> records, uint32_t n);
// The same written at out, which has room for occurrenceRoom(n) bytes;
// returns the bytes written. One buffer serves every word of a book.
size_t occurrenceData(std::span<const uint16_t> records, uint32_t n, unsigned char* out);
inline size_t occurrenceRoom(uint32_t n) { return 2 * size_t{n} + n / kBigStepValue + 4; }

// Appends a word entry (length, word step, data), preceded by filler entries
// while the step is above 4095. False (nothing appended) when the entry's
// length cannot be written.
bool appendEntry(Bytes& out, uint32_t step, const Bytes& data);
// Bytes of that entry, its fillers included; 0 when its length cannot be
// written.
size_t entrySize(uint32_t step, size_t dataSize);
// Writes the entry at out, which has room for entrySize of it.
void putEntry(unsigned char* out, uint32_t step, std::span<const unsigned char> data);

struct DirEntry {
  uint32_t block;     // data block, 1 for the first; made absolute on output
  uint32_t wordCode;  // max_uhfl plus the index number of the block's first word
};

// Packs word entries into 4096-byte data blocks, handing each finished block
// to `emit`, and keeps the directory.
class DataBlocks {
 public:
  using Emit = std::function<void(const unsigned char* block)>;
  DataBlocks(uint32_t maxUhfl, Emit emit);
  // Adds the entry of index number `word` (ascending between calls). False
  // when the entry could never fit a data block.
  bool add(uint32_t word, std::span<const unsigned char> data);
  bool add(uint32_t word, const Bytes& data) { return add(word, std::span<const unsigned char>(data)); }
  // Emits the last block.
  void finish();
  const std::vector<DirEntry>& directory() const { return directory_; }
  uint32_t blocks() const { return blocks_; }

 private:
  void startBlock(uint32_t word);
  void emitBlock();
  uint32_t maxUhfl_;
  Emit emit_;
  unsigned char block_[4096];
  size_t used_ = 0;  // 0: no block open
  uint32_t lastWord_ = 0;
  uint32_t blocks_ = 0;
  std::vector<DirEntry> directory_;
};

// The directory as it is stored: its entries with block numbers moved by
// `base` (the builder-part number of the block before the first data block).
Bytes directoryBytes(const std::vector<DirEntry>& entries, uint32_t base);

}  // namespace qvx::bookidx::xref
