// The multi-word section of a dictionary: its head, the search of its
// entries, and the entry attribute reader. Every count and position read
// from the file is checked against the section and the block before use.
#include <cstring>

#include "dict/dict.h"
#include "engine/engineint.h"
#include "kind14.h"
#include "qvx/bytes.h"
#include "qvx/dict/dictformat.h"
#include "qvx/lexkern/fileserv.h"
#include "qvx/lexkern/lettercode.h"
#include "qvx/dict/multiword.h"
#include "qvx/lexkern/status.h"

namespace qvx::lex::engine {
namespace {

using dictfmt::get16;
using namespace multiword;

constexpr size_t kMaxBlock = dictfmt::kMaxBlockSize;

struct Block {
  uint8_t bytes[kMaxBlock];
};

// Block `n` of the section (0: the head) read from the dictionary's file.
void readBlock(Engine& e, const MultiWordSection& s, uint32_t n, Block& b) {
  if (n >= s.blocks) raiseDamaged(e, kFaultMultiWord);
  const LoadedDict* d = loadedDict(*s.dict);
  size_t got = 0;
  uint16_t rc = NlpReadBlocks(1, s.start + n, b.bytes, s.blockSize, d ? d->fd : -1, &got);
  if (rc != kRcOk) raise(e, fileStatus(rc));
  if (got < s.blockSize) raiseDamaged(e, kFaultMultiWord);
}

// The small form compared letter by letter: <0, 0 or >0.
int compareSmall(const uint8_t* a, size_t an, const uint8_t* b, size_t bn) {
  size_t n = an < bn ? an : bn;
  for (size_t i = 0; i < n; ++i) {
    uint8_t x = kSmallMap[a[i]], y = kSmallMap[b[i]];
    if (x != y) return x < y ? -1 : 1;
  }
  return an == bn ? 0 : an < bn ? -1 : 1;
}

// A nibble stream over one block.
struct Nibbles {
  const uint8_t* bytes;
  size_t count;  // nibbles in the block
  size_t at = 0;
  bool next(uint8_t& v) {
    if (at >= count) return false;
    uint8_t b = bytes[at / 2];
    v = at % 2 ? b & 0x0F : b >> 4;
    ++at;
    return true;
  }
  // A count: nibbles summed while each is 15.
  bool number(uint32_t& n) {
    n = 0;
    for (uint8_t v; next(v);) {
      n += v;
      if (v != 15) return true;
    }
    return false;  // the block ended inside the count
  }
};

// The first entry of word block `n` (1-based) against the word: <0, 0, >0.
int compareFirst(Engine& e, const MultiWordSection& s, uint32_t n, const uint8_t* codes, size_t length, Block& b) {
  readBlock(e, s, n, b);
  size_t len = b.bytes[kBlockEntries];
  if (len == 0 || kBlockEntries + 1 + len > s.blockSize) raiseDamaged(e, kFaultMultiWord);
  return compareSmall(b.bytes + kBlockEntries + 1, len, codes, length);
}

}  // namespace

bool openMultiWord(Engine& e, const DictRecord& r, MultiWordSection& s) {
  const LoadedDict* d = loadedDict(r);
  if (!(r.flags & kContentMultiWord) || !d || !d->image) return false;
  const uint8_t* h = d->image + dictfmt::kHeadSize;
  s = {};
  s.dict = &r;
  s.start = get16(h + kSectionStart);
  s.blocks = get16(h + kSectionBlocks);
  s.blockSize = get16(h + dictfmt::kBlockSize);
  if (s.start == 0 || s.blocks == 0) return false;
  if (s.blockSize < kHeadSize || s.blockSize > kMaxBlock) raiseDamaged(e, kFaultMultiWord);
  Block head;
  readBlock(e, s, 0, head);
  if (std::memcmp(head.bytes, kMark, sizeof kMark) != 0) raiseDamaged(e, kFaultMultiWord);
  s.entries = get16(head.bytes + kEntryCount);
  s.wordBlocks = get16(head.bytes + kWordBlocks);
  s.flags = head.bytes[kFlags];
  s.longest = head.bytes[kLongestEntry];
  s.mostWords = head.bytes[kMostWords];
  // The head, the word blocks and the attribute index must lie in the section.
  if (s.wordBlocks + 2 > s.blocks) raiseDamaged(e, kFaultMultiWord);
  return true;
}

long findMultiWord(Engine& e, const MultiWordSection& s, const uint8_t* codes, size_t length) {
  if (length == 0 || length > s.longest || s.wordBlocks == 0) return -1;
  // Entries never cross blocks: the word can only be in the last block whose
  // first entry does not sort after it.
  Block b;
  uint32_t lo = 1, hi = s.wordBlocks;
  if (compareFirst(e, s, lo, codes, length, b) > 0) return -1;
  while (lo < hi) {
    uint32_t mid = lo + (hi - lo + 1) / 2;
    if (compareFirst(e, s, mid, codes, length, b) <= 0) lo = mid;
    else hi = mid - 1;
  }
  readBlock(e, s, lo, b);
  long number = getBe24(b.bytes + kBlockFirstEntry);
  for (size_t at = kBlockEntries; at < s.blockSize && b.bytes[at] != 0;) {
    size_t len = b.bytes[at];
    if (at + 1 + len > s.blockSize) raiseDamaged(e, kFaultMultiWord);
    int c = compareSmall(b.bytes + at + 1, len, codes, length);
    if (c == 0) return number;
    if (c > 0) return -1;  // entries come in order of their small forms
    at += 1 + len;
    ++number;
  }
  return -1;
}

uint8_t NlpReadEntryAttribute(Engine& e, const MultiWordSection& s, uint32_t entry) {
  if (entry >= s.entries) raiseDamaged(e, kFaultMultiWord);
  Block b;
  uint32_t indexBlock = 1 + s.wordBlocks;
  readBlock(e, s, indexBlock, b);
  uint32_t dataBlocks = get16(b.bytes + kIndexCount);
  if (dataBlocks == 0 || kIndexEntries + 3 * size_t{dataBlocks} > s.blockSize) raiseDamaged(e, kFaultMultiWord);
  // The last data block whose first entry is not above the entry's number.
  uint32_t position = 0, first = 0;
  for (uint32_t i = 0; i < dataBlocks; ++i) {
    uint32_t n = getBe24(b.bytes + kIndexEntries + 3 * size_t{i});
    if (n > entry) break;
    position = i + 1;
    first = n;
  }
  if (position == 0) raiseDamaged(e, kFaultMultiWord);
  readBlock(e, s, indexBlock + position, b);  // checked against the section
  Nibbles in{b.bytes, size_t{s.blockSize} * 2};
  for (uint32_t n = first;; ++n) {
    uint32_t count = 0;
    if (!in.number(count) || count == 0 || count > in.count - in.at) raiseDamaged(e, kFaultMultiWord);
    if (n == entry) {
      uint8_t stored = 0;
      in.next(stored);
      return stored == 0 ? 1 : 0;  // stored inverted
    }
    in.at += count;
  }
}

}  // namespace qvx::lex::engine
