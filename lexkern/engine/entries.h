// Decoding the front-coded entries of a word block. Nothing in a block is
// trusted: every count, letter and index point is checked against the
// block and the 64-letter limit, and a bad one is a damaged-section fault.
#pragma once
#include <cstddef>
#include <cstdint>

#include "decodedblocks.h"
#include "engine.h"
#include "qvx/lexkern/lettercode.h"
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

// Reads a block's entries through the dictionary's store of decoded
// blocks: an entry decoded before is copied from there, one not yet decoded
// is decoded from the block's bytes and kept. A stored entry stands in for
// decoding only where decoding would give the same: at the same nibble, and
// either after the stored entry before it or taking over nothing from the
// one before; so a damaged block yields the same entries and faults as it
// would without the store.
class EntryReader {
 public:
  EntryReader(Engine& e, const Section& s, uint32_t blockNumber);
  ~EntryReader();
  EntryReader(const EntryReader&) = delete;
  EntryReader& operator=(const EntryReader&) = delete;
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
  // Moves over the stored entries ahead that sort before `alpha` (length n)
  // and are no stems (with `stems`): a walk for the word finds nothing in
  // them, and need not copy them out one by one. `entry` is then left as
  // next() would have left it.
  void skipBefore(Entry& entry, const uint8_t* alpha, size_t n, bool stems);
  // The walk after skipBefore read an entry: `before` when it sorts before
  // the skip's word and is no stem. While every entry read so far did and
  // is kept, the block's skip mark reaches past them, so the next search
  // from the same place passes them at once, not one by one. Inline: the
  // walk calls it for every entry.
  void notePassed(bool before) {
    if (!marking_) return;
    if (!before || !chained_) {
      marking_ = false;  // the mark covers an unbroken run of kept entries only
      return;
    }
    d_.skip.at = static_cast<uint16_t>(at_);
    d_.skip.number = number_;
  }

 private:
  struct Cursor;
  // Decodes the entry at `nibbleOffset` into `entry` (holding the previous
  // word); answers how many letters it took over. Inlined, as keep and
  // decodeNext are, into the few places that decode: they run for every
  // entry a walk decodes, where a call costs a fair share of the work.
  [[gnu::always_inline]] inline uint32_t decodeAt(uint32_t nibbleOffset, Entry& entry);
  void applyEnding(uint32_t number, Entry& entry);
  // Index point k (from 1): false when there is none (its number is not
  // above `lastNumber`); a point outside the entries is a fault.
  bool point(size_t k, uint32_t lastNumber, uint32_t& offset, uint32_t& number);
  // Moves over the entries the block's last skip passed from this place,
  // when they sort before `alpha` too (`last` the last of them); false when
  // the last skip began elsewhere or for a later word.
  bool resumeSkip(const uint8_t* alpha, size_t n, bool stems, const DecodedEntry*& last);
  // The entry at the reader's place (an index point's, after no word)
  // compared with `alpha` (length n), decoded and kept when not yet kept.
  int pointEntryCompare(const uint8_t* alpha, size_t n);
  // The stored entry that may stand for decoding the next one, or null.
  const DecodedEntry* stored() const {
    if (number_ >= d_.entries.size()) return nullptr;
    const DecodedEntry& d = d_.entries[number_];
    // An entry that takes over letters is the same only after the same word.
    if (!d.decoded || d.start != at_ || (d.take && !chained_)) return nullptr;
    return &d;
  }
  // The next entry into `entry`, from the store or decoded (and kept).
  void load(Entry& entry);
  void takeStored(const DecodedEntry& d, Entry& entry);
  [[gnu::always_inline]] inline void decodeNext(Entry& entry);
  void copyStored(const DecodedEntry& d, uint32_t number, Entry& entry, size_t from) const;
  [[gnu::always_inline]] inline void keep(uint32_t number, uint32_t start, uint32_t take, const Entry& entry);

  Engine& e_;
  const Section& s_;
  DecodedBlock& d_;
  const uint8_t* block_;
  uint32_t end_;  // nibbles of the entry area
  uint32_t at_ = 0;
  uint32_t number_ = 0;  // entry number in the block of the next entry
  uint32_t firstPosition_;
  // The entry the caller holds is the stored entry before the next one.
  bool chained_ = false;
  // This reader set the block's skip mark and may still move its end.
  bool marking_ = false;
};

// Compares a word with the input's alphabet form through the dictionary's
// small and alphabet maps: <0, 0, >0.
int compareAlpha(const Section& s, const uint8_t* word, size_t length, const uint8_t* alpha, size_t n);
// The same, knowing that the first `same` letters are equal; leaves in `same`
// how many leading letters of both are equal (as far as the shorter goes).
// A walk over front-coded entries keeps it from one entry to the next: an
// entry's first `kept` letters are its predecessor's.
// Inline: the walks call it for every entry they pass.
inline int compareAlphaFrom(const Section& s, const uint8_t* word, size_t length, const uint8_t* alpha, size_t n,
                            size_t& same) {
  const size_t common = length < n ? length : n;
  for (size_t i = same; i < common; ++i) {
    const uint8_t a = s.alphabet[kSmallMap[word[i]]];
    if (a != alpha[i]) {
      same = i;
      return a < alpha[i] ? -1 : 1;
    }
  }
  same = common;
  return length == n ? 0 : length < n ? -1 : 1;
}

}  // namespace qvx::lex::engine
