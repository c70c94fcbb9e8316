// Packing coded lines into text records and text records into 4096-byte
// text blocks, with the block-by-block table of first records and the
// record number of every topic start.
#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "ground/builder.h"

namespace qvx::bookidx {

// A record takes no further line once it holds this many counted words.
inline constexpr int kRecordWords = 255;
inline constexpr size_t kTextHead = 4;  // 00 00, bytes used

class TextPacker {
 public:
  using Emit = std::function<void(const unsigned char* block)>;
  TextPacker(XG& xg, Emit emit);
  // One line: its word codes, how many of them count as words, and whether
  // it starts a topic (it then starts a text record of its own).
  void addLine(std::span<const unsigned char> codes, int words, bool topic) {
    // The common line, inline: coded in place, short, and joining the open
    // record; its one-byte prefix goes in front of it.
    if (isOpen_ && !topic && words_ < kRecordWords && codes.size() < book::kOneByteLengthBound &&
        codes.data() == open_ + openUsed_ + 1 && joins(1 + codes.size())) {
      open_[openUsed_] = static_cast<unsigned char>(codes.size());
      openUsed_ += 1 + codes.size();
      words_ += words;
      return;
    }
    addAnyLine(codes, words, topic);
  }
  // Where a line of at most `most` code bytes is best coded before addLine
  // takes it: behind the open record's lines, so that it is not copied
  // unless it starts a record. Valid until the next addLine.
  unsigned char* lineRoom(size_t most) {
    if (openUsed_ + 1 + most <= sizeof open_) [[likely]]
      return open_ + openUsed_ + 1;
    return spareRoom(most);
  }
  // The record a line of at most `most` code bytes would go into, or 0 when
  // that depends on its exact size: the text phase notes a line's words as
  // it codes them, before addLine places it.
  uint32_t recordFor(size_t most, bool topic) const {
    if (!isOpen_ || topic || words_ >= kRecordWords) return records_ + 1;
    // Both prefixes taken at two bytes: a bound that costs no test.
    return used_ + openUsed_ + most + 4 <= sizeof block_ ? records_ : 0;
  }
  // Writes the open record and the last block.
  void finish();
  // Number of the record the last line went into (from 1), 0 before any.
  uint32_t record() const { return records_; }
  uint32_t blocks() const { return static_cast<uint32_t>(chunks_.size()); }
  // Per text block, the record that continues or starts in it.
  const std::vector<uint16_t>& chunks() const { return chunks_; }
  // The record at which each topic starts.
  const std::vector<uint16_t>& topics() const { return topics_; }

 private:
  static size_t prefixSize(size_t length) { return length < book::kOneByteLengthBound ? 1 : 2; }
  // The open record, grown by a line of `line` bytes with its prefix,
  // still fits its block.
  bool joins(size_t line) const {
    const size_t grown = openUsed_ + line;
    return used_ + prefixSize(grown) + grown <= sizeof block_;
  }
  void addAnyLine(std::span<const unsigned char> codes, int words, bool topic);
  unsigned char* spareRoom(size_t most);
  void openRecord();
  void closeRecord();
  void put(const unsigned char* bytes, size_t n);
  XG& xg_;
  Emit emit_;
  unsigned char block_[4096];
  size_t used_ = kTextHead;
  bool blockNamed_ = false;  // the open block has its chunk entry
  // Lines of the open record: its first line is at most a 2-byte prefix and
  // an entry's most bytes, and later lines only go in while the record fits
  // a block, so it never needs more room than this.
  unsigned char open_[book::kMaxPrefixedLength + 2];
  size_t openUsed_ = 0;
  std::vector<unsigned char> spare_;  // room for a line too long for open_
  bool isOpen_ = false;
  int words_ = 0;
  uint32_t records_ = 0;
  std::vector<uint16_t> chunks_;
  std::vector<uint16_t> topics_;
};

}  // namespace qvx::bookidx
