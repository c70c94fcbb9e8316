// The entries of a dictionary's word blocks as searches decoded them, kept
// per dictionary so that a block's entries are decoded once and not again
// from an index point at every search: the book file builder looks its
// words up in sort order, so neighbouring searches walk the same entries.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "qvx/lexkern/lettercode.h"

namespace qvx::lex {
struct LoadedDict;
}

namespace qvx::lex::engine {

struct Engine;
struct Section;

// One entry as decoded, with where it stood in the block. Plain bytes, so
// that a block's room for entries is made (zeroed: nothing decoded) at once.
struct DecodedEntry {
  uint32_t letters;    // its word's first letter in the block's letter store
  uint16_t start;      // nibble where the entry begins
  uint16_t next;       // nibble where the entry after it begins
  uint16_t value;
  uint8_t length;
  uint8_t kept;
  uint8_t take;        // letters taken over from the entry before
  bool decoded;
  bool hasValue;
  bool usable;
};

// Where the last skip over a block's kept entries began and ended, and the
// word (alphabet form) it skipped for: the entries it passed sort before
// that word, so before any word that does not sort before it.
struct SkipMark {
  bool valid = false;
  bool stems = false;
  uint16_t fromAt = 0, at = 0;  // nibbles
  uint32_t fromNumber = 0, number = 0;
  uint8_t length = 0;
  uint8_t alpha[kMaxWordCodes + 1] = {};
};

// Where the last seek for an index point in the block stopped: the points
// up to `point` (from 1; 0 for none) hold words that sort before `alpha`,
// so before any word that does not sort before it; the reader stood at
// `at` (nibbles), entry `number`, after them.
struct SeekMark {
  bool valid = false;
  uint8_t point = 0;
  uint16_t at = 0;
  uint32_t number = 0;
  uint8_t length = 0;
  uint8_t alpha[kMaxWordCodes + 1] = {};
};

struct DecodedBlock {
  uint32_t block = 0;  // file block; valid while `used` is not 0
  uint64_t used = 0;   // last use, for replacement
  int readers = 0;     // readers walking it: not replaced meanwhile
  const uint8_t* data = nullptr;        // the block: in the mapped image, or `bytes`
  std::vector<uint8_t> bytes;           // the block as read from the file
  std::vector<DecodedEntry> entries;    // by entry number in the block
  std::vector<uint8_t> letters;         // the decoded words, one after another
  uint32_t letterCount = 0;             // letters in use at the start of `letters`
  SkipMark skip;
  SeekMark seek;
};

// The block's record, its bytes read on first use (file failures raised as
// fetchBlock raises them); the least recently used block no reader holds
// makes room when the store is full.
DecodedBlock& decodedBlock(Engine& e, const Section& s, uint32_t block);
// Whether the keys of word blocks `from` to `to` never fall from one block
// to the next (compared as the first-letter ranges compare them): a search
// may then halve its way to the blocks of a word. Found once per loaded
// dictionary.
bool keysRise(const Section& s, uint32_t from, uint32_t to);
// Frees a dictionary's decoded blocks (at its unload).
void freeDecodedBlocks(LoadedDict& d);
// Blocks a dictionary keeps decoded at most.
inline constexpr size_t kDecodedBlocks = 16;

}  // namespace qvx::lex::engine
