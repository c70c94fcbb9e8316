// The cross-reference data's byte forms and their packing into data blocks.
#include "xrefcode.h"

#include <cstring>

#include "qvx/bookfile/bookfile.h"

namespace qvx::bookidx::xref {

namespace {
// A value below 4096 in the one-or-two-byte length form.
unsigned char* putPrefixed(unsigned char* out, uint32_t value) {
  if (value < book::kOneByteLengthBound) {
    *out = static_cast<unsigned char>(value);
    return out + 1;
  }
  return out + book::putLengthPrefix(out, value);
}

size_t prefixSize(uint32_t value) { return value < book::kOneByteLengthBound ? 1 : 2; }

unsigned char* putBigDifference(unsigned char* out, uint32_t difference) {
  // A difference of 7000 gives two big steps and the rest 344; exactly 3328 gives one big step and
  // the rest 0.
  while (difference > kBigStepValue - 1) {
    *out++ = kBigStep;
    difference -= kBigStepValue;
  }
  return putPrefixed(out, difference);
}

// Most differences are one byte: written here, without the calls.
unsigned char* putSmallDifference(unsigned char* out, uint32_t difference) {
  static_assert(book::kOneByteLengthBound <= kBigStepValue, "a one-byte difference takes no big step");
  if (difference < book::kOneByteLengthBound) {
    *out = static_cast<unsigned char>(difference);
    return out + 1;
  }
  return putBigDifference(out, difference);
}

// Records 3, 4, 9 are written as 3, 1, 5. The first is taken from 0, and as the list ascends
// without repeats no difference is 0.
unsigned char* sparse(std::span<const uint16_t> records, unsigned char* out) {
  uint32_t previous = 0;
  for (uint16_t r : records) {
    out = putSmallDifference(out, r - previous);
    previous = r;
  }
  return out;
}

// Writes the records the word is missing from. With n = 40 and only 4 and 7 missing, the mark is
// followed by 4 and 3; a word in every record is the mark alone.
unsigned char* dense(std::span<const uint16_t> records, uint32_t n, unsigned char* out) {
  *out++ = kDenseMark;
  uint32_t previous = 0;
  size_t next = 0;
  for (uint32_t r = 1; r <= n; ++r) {
    // Relies on the ascending order: next stands at the first listed record not yet passed.
    if (next < records.size() && records[next] == r) {
      ++next;
      continue;
    }
    out = putSmallDifference(out, r - previous);
    previous = r;
  }
  return out;
}

unsigned char* bitmap(std::span<const uint16_t> records, uint32_t n, unsigned char* out) {
  // The buffer still holds the word before, and the bits are only ever set, so it is cleared
  // first.
  std::memset(out, 0, n / 8 + 2);
  out[0] = kBitmapMark;
  // Record 10 sets 0x20 in out[2]. Bit 0 stays clear, as records count from 1.
  for (uint16_t r : records) out[1 + r / 8] |= static_cast<unsigned char>(0x80 >> (r % 8));
  return out + n / 8 + 2;
}
}  // namespace

void putDifference(Bytes& out, uint32_t difference) {
  // Room for 19 big steps and a two-byte rest, enough for a difference up to 65,535.
  unsigned char bytes[2 + 0x10000 / kBigStepValue];
  out.insert(out.end(), bytes, putBigDifference(bytes, difference));
}

size_t occurrenceData(std::span<const uint16_t> records, uint32_t n, unsigned char* out) {
  const auto count = static_cast<uint32_t>(records.size());
  unsigned char* end;
  // With n = 80, up to 9 occurrences are sparse, 10 to 70 a bitmap of 12 bytes with its mark, 71
  // and more dense. Below n = 8 both bounds leave only the bitmap.
  if (count < n / 8)
    end = sparse(records, out);
  else if (count > n - n / 8)
    end = dense(records, n, out);
  else
    end = bitmap(records, n, out);
  return static_cast<size_t>(end - out);
}

void occurrenceData(std::span<const uint16_t> records, uint32_t n, Bytes& out) {
  // Sized for the worst case first, then cut to what was written.
  out.resize(occurrenceRoom(n));
  out.resize(occurrenceData(records, n, out.data()));
}

Bytes occurrenceData(std::span<const uint16_t> records, uint32_t n) {
  Bytes out;
  occurrenceData(records, n, out);
  return out;
}

size_t entrySize(uint32_t step, size_t dataSize) {
  // Step 4095 needs no filler; 4096 needs one and leaves 1. Dividing step - 1 keeps the rest from
  // 1 to 4095, never 0.
  const size_t fillers = step > kMaxWordStep ? (step - 1) / kMaxWordStep : 0;
  const uint32_t rest = step - static_cast<uint32_t>(fillers) * kMaxWordStep;
  const size_t length = prefixSize(rest) + dataSize;
  if (length > book::kMaxPrefixedLength) return 0;
  return fillers * sizeof kFiller + prefixSize(static_cast<uint32_t>(length)) + length;
}

// Splits the step just as entrySize() does; the two must agree, since callers make room by that
// size. An entry whose size is 0 must not come here.
void putEntry(unsigned char* out, uint32_t step, std::span<const unsigned char> data) {
  const size_t fillers = step > kMaxWordStep ? (step - 1) / kMaxWordStep : 0;
  const uint32_t rest = step - static_cast<uint32_t>(fillers) * kMaxWordStep;
  for (size_t i = 0; i < fillers; ++i, out += sizeof kFiller) std::memcpy(out, kFiller, sizeof kFiller);
  // The length counts the step's bytes and the data, but not its own bytes.
  out = putPrefixed(out, static_cast<uint32_t>(prefixSize(rest) + data.size()));
  out = putPrefixed(out, rest);
  if (!data.empty()) std::memcpy(out, data.data(), data.size());
}

bool appendEntry(Bytes& out, uint32_t step, const Bytes& data) {
  const size_t size = entrySize(step, data.size());
  if (size == 0) return false;
  const size_t at = out.size();
  out.resize(at + size);
  putEntry(out.data() + at, step, data);
  return true;
}

DataBlocks::DataBlocks(uint32_t maxUhfl, Emit emit) : maxUhfl_(maxUhfl), emit_(std::move(emit)) {}

void DataBlocks::startBlock(uint32_t word) {
  // Clears what the block before left, so the bytes after the last entry are 0.
  std::memset(block_, 0, sizeof block_);
  used_ = kDataHead;
  ++blocks_;
  directory_.push_back({blocks_, maxUhfl_ + word});
}

void DataBlocks::emitBlock() {
  block_[0] = 0x00;
  block_[1] = 0x01;
  book::put16(block_ + 2, static_cast<uint16_t>(used_));
  emit_(block_);
  // Marks the block closed: add() then opens a new one, and finish() does not emit it again.
  used_ = 0;
}

bool DataBlocks::add(uint32_t word, std::span<const unsigned char> data) {
  uint32_t step = 0;
  size_t size = 0;
  if (used_ != 0) {
    step = word - lastWord_;
    size = entrySize(step, data.size());
    if (size == 0) return false;
    // The entry moves whole to the next block; entries are not split.
    if (used_ + size > sizeof block_) emitBlock();
  }
  // Reached for the first word and after the emit above. The size is taken anew, as step 0 may
  // need fewer bytes than the step from the last word, and no fillers.
  if (used_ == 0) {
    // The first entry of a block has step 0: the directory names its word.
    step = 0;
    size = entrySize(0, data.size());
    // With the 4-byte head, an entry may have at most 4092 bytes.
    if (size == 0 || kDataHead + size > sizeof block_) return false;
    startBlock(word);
  }
  putEntry(block_ + used_, step, data);
  used_ += size;
  lastWord_ = word;
  return true;
}

void DataBlocks::finish() {
  if (used_ != 0) emitBlock();
}

Bytes directoryBytes(const std::vector<DirEntry>& entries, uint32_t base) {
  Bytes out;
  for (const DirEntry& e : entries) {
    unsigned char bytes[kDirEntrySize] = {};
    // With base 50, data block 1 is stored as 51. The fifth byte stays 0.
    book::put16(bytes, static_cast<uint16_t>(base + e.block));
    book::put16(bytes + 2, static_cast<uint16_t>(e.wordCode));
    out.insert(out.end(), bytes, bytes + kDirEntrySize);
  }
  return out;
}

}  // namespace qvx::bookidx::xref
