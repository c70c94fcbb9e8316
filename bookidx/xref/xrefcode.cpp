// The cross-reference data's byte forms and their packing into data blocks.
#include "xrefcode.h"

#include <cstring>

#include "qvx/bookfile/bookfile.h"

namespace qvx::bookidx::xref {

namespace {
// A byte or two per record number: push_back, as a range insert costs
// several times the bytes it places.
void putPrefixed(Bytes& out, uint32_t value) {
  if (value < book::kOneByteLengthBound) {
    out.push_back(static_cast<unsigned char>(value));
    return;
  }
  unsigned char prefix[2];
  size_t n = book::putLengthPrefix(prefix, value);
  for (size_t i = 0; i < n; ++i) out.push_back(prefix[i]);
}

size_t prefixSize(uint32_t value) { return value < book::kOneByteLengthBound ? 1 : 2; }

void sparse(std::span<const uint16_t> records, Bytes& out) {
  static_assert(book::kOneByteLengthBound <= kBigStepValue, "a one-byte difference takes no big step");
  uint32_t previous = 0;
  for (uint16_t r : records) {
    const uint32_t difference = r - previous;
    // Most differences are one byte: pushed here, without the calls.
    if (difference < book::kOneByteLengthBound)
      out.push_back(static_cast<unsigned char>(difference));
    else
      putDifference(out, difference);
    previous = r;
  }
}

void dense(std::span<const uint16_t> records, uint32_t n, Bytes& out) {
  out.push_back(kDenseMark);
  uint32_t previous = 0;
  size_t next = 0;
  for (uint32_t r = 1; r <= n; ++r) {
    if (next < records.size() && records[next] == r) {
      ++next;
      continue;
    }
    putDifference(out, r - previous);
    previous = r;
  }
}

void bitmap(std::span<const uint16_t> records, uint32_t n, Bytes& out) {
  out.assign(n / 8 + 2, 0);
  out[0] = kBitmapMark;
  for (uint16_t r : records) out[1 + r / 8] |= static_cast<unsigned char>(0x80 >> (r % 8));
}
}  // namespace

void putDifference(Bytes& out, uint32_t difference) {
  while (difference > kBigStepValue - 1) {
    out.push_back(kBigStep);
    difference -= kBigStepValue;
  }
  putPrefixed(out, difference);
}

void occurrenceData(std::span<const uint16_t> records, uint32_t n, Bytes& out) {
  out.clear();
  uint32_t count = static_cast<uint32_t>(records.size());
  if (count < n / 8)
    sparse(records, out);
  else if (count > n - n / 8)
    dense(records, n, out);
  else
    bitmap(records, n, out);
}

Bytes occurrenceData(std::span<const uint16_t> records, uint32_t n) {
  Bytes out;
  occurrenceData(records, n, out);
  return out;
}

bool appendEntry(Bytes& out, uint32_t step, const Bytes& data) {
  size_t fillers = step > kMaxWordStep ? (step - 1) / kMaxWordStep : 0;
  uint32_t rest = step - static_cast<uint32_t>(fillers) * kMaxWordStep;
  size_t length = prefixSize(rest) + data.size();
  if (length > book::kMaxPrefixedLength) return false;
  for (size_t i = 0; i < fillers; ++i) out.insert(out.end(), kFiller, kFiller + sizeof kFiller);
  putPrefixed(out, static_cast<uint32_t>(length));
  putPrefixed(out, rest);
  out.insert(out.end(), data.begin(), data.end());
  return true;
}

DataBlocks::DataBlocks(uint32_t maxUhfl, Emit emit) : maxUhfl_(maxUhfl), emit_(std::move(emit)) {}

void DataBlocks::startBlock(uint32_t word) {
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
  used_ = 0;
}

bool DataBlocks::add(uint32_t word, const Bytes& data) {
  Bytes& entry = entry_;
  entry.clear();
  if (used_ != 0) {
    if (!appendEntry(entry, word - lastWord_, data)) return false;
    if (used_ + entry.size() > sizeof block_) emitBlock();
  }
  if (used_ == 0) {
    // The first entry of a block has step 0: the directory names its word.
    entry.clear();
    if (!appendEntry(entry, 0, data) || kDataHead + entry.size() > sizeof block_) return false;
    startBlock(word);
  }
  std::memcpy(block_ + used_, entry.data(), entry.size());
  used_ += entry.size();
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
    book::put16(bytes, static_cast<uint16_t>(base + e.block));
    book::put16(bytes + 2, static_cast<uint16_t>(e.wordCode));
    out.insert(out.end(), bytes, bytes + kDirEntrySize);
  }
  return out;
}

}  // namespace qvx::bookidx::xref
