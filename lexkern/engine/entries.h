// Decoding the front-coded entries of a word block. Nothing in a block is
// trusted: every count, letter and index point is checked against the
// block and the 64-letter limit, and a bad one is a damaged-section fault.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine.h"
#include "section.h"

namespace qvx::lex::engine {

struct Entry {
  uint8_t word[kMaxCodes + 1] = {};
  uint8_t length = 0;
  uint8_t kept = 0;  // leading letters left as the entry before had them
  uint16_t value = 0;
  bool hasValue = false;
  bool usable = true;  // false: its ending record could not be applied
  uint32_t position = 0;
};

class EntryReader {
 public:
  EntryReader(Engine& e, const Section& s, const uint8_t* block, uint32_t blockNumber);
  // Moves to the last index point whose word sorts before `alpha` (length n).
  void seekClosestPoint(const uint8_t* alpha, size_t n);
  // Moves to the last index point whose entry number in the block is not
  // above `number`.
  void seekNumber(uint32_t number);
  // The entry number in the block of the next entry.
  uint32_t nextNumber() const { return number_; }
  // The next entry into `entry` (which holds the previous word); false at
  // the block's end.
  bool next(Entry& entry);

 private:
  struct Cursor;
  void decodeAt(uint32_t nibbleOffset, Entry& entry);
  void applyEnding(uint32_t number, Entry& entry);
  // Index point k (from 1): false when there is none (its number is not
  // above `lastNumber`); a point outside the entries is a fault.
  bool point(size_t k, uint32_t lastNumber, uint32_t& offset, uint32_t& number);

  Engine& e_;
  const Section& s_;
  const uint8_t* block_;
  uint32_t end_;  // nibbles of the entry area
  uint32_t at_ = 0;
  uint32_t number_ = 0;  // entry number in the block of the next entry
  uint32_t firstPosition_;
};

// Compares a word with the input's alphabet form through the dictionary's
// small and alphabet maps: <0, 0, >0.
int compareAlpha(const Section& s, const uint8_t* word, size_t length, const uint8_t* alpha, size_t n);
// The same, knowing that the first `same` letters are equal; leaves in `same`
// how many leading letters of both are equal (as far as the shorter goes).
// A walk over front-coded entries keeps it from one entry to the next: an
// entry's first `kept` letters are its predecessor's.
int compareAlphaFrom(const Section& s, const uint8_t* word, size_t length, const uint8_t* alpha, size_t n,
                     size_t& same);

}  // namespace qvx::lex::engine
