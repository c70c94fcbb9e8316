// The base-form reference records: nibble-coded lists of lemma references
// per word entry, found through the reference part's index of blocks.
#include <algorithm>

#include "morph.h"
#include "qvx/lexkern/dictformat.h"
#include "qvx/lexkern/status.h"

namespace qvx::lex {
namespace {

using namespace morphfmt;

constexpr uint8_t kNibbleMore = 15;

// One list of references in the coding of the default list.
bool readList(DictStream& s, uint8_t flag, std::vector<BaseRef>& out) {
  for (;;) {
    uint8_t code = readNibble(s);
    uint32_t value = code & kRefValueMask;
    // A full mask means the value goes on: a following nibble of 4 adds 4 and ends it, while 15
    // adds 15 and then a byte number.
    if (value == kRefValueMask) {
      uint8_t next = readNibble(s);
      value += next;
      if (next == kNibbleMore) value += readByteNumber(s);
    }
    uint32_t second = (code & kRefSecondValue) ? readNibbleNumber(s) : 0;
    // Tested before the reference is stored, so one cut off by the end of the stream is not kept.
    if (s.exhausted) return false;
    // A list longer than any entry can have is damage, not a list.
    if (out.size() >= kMaxRefs) return false;
    // Lemma numbers are coded one lower than they are used: a coded 0 is lemma 1.
    out.push_back({value + 1, second, flag});
    if (!(code & kRefMore)) return true;
  }
}

// Covers the sub numbers from first to first + size - 1. Its references stand in for the defaults
// when replaces is set, and otherwise come before them.
struct SubList {
  uint32_t first, size;
  bool replaces;
  std::vector<BaseRef> refs;
};

// One record serves span word entries in a row.
struct Record {
  uint32_t span = 1;
  std::vector<BaseRef> defaults;
  std::vector<SubList> subs;
};

bool readRecord(DictStream& s, Record& r) {
  if (!readList(s, 1, r.defaults)) return false;
  uint8_t head = readNibble(s);
  if ((head & kHeadRun) == kHeadRun) {
    // A span of 1 has no run head, so coding starts at 2: low bits 1 give a span of 3, and low
    // bits 3 followed by the number 2 give 7. The ordinary head comes after it.
    uint32_t n = head & 3u;
    if (n == 3) n += readNibbleNumber(s);
    r.span = n + 2;
    head = readNibble(s);
  }
  // Sub-lists do not carry their first sub number; it is the sum of the sizes before them. With
  // sizes 2 and 1, the first covers 0 and 1, the second covers 2.
  uint32_t counter = 0;
  while (head != 0 && !s.exhausted) {
    SubList sub{counter, 1, (head & kHeadOwnList) != 0, {}};
    if (head & kHeadSizeGiven) sub.size = readNibbleNumber(s);
    // With neither flag the sub-list stays empty and its sub numbers get the defaults alone.
    if ((head & (kHeadOwnList | kHeadAddsList)) && !readList(s, 0, sub.refs)) return false;
    counter += sub.size;
    r.subs.push_back(std::move(sub));
    if (!(head & kHeadMoreLists)) break;
    head = readNibble(s);
  }
  return !s.exhausted;
}

// A negative sub number, or one outside the sub-lists, gets the defaults alone.
void choose(const Record& r, int subNumber, std::vector<BaseRef>& out) {
  const SubList* chosen = nullptr;
  if (subNumber >= 0)
    for (const SubList& sub : r.subs)
      if (static_cast<uint32_t>(subNumber) >= sub.first &&
          static_cast<uint32_t>(subNumber) - sub.first < sub.size)
        chosen = &sub;
  if (chosen) out.insert(out.end(), chosen->refs.begin(), chosen->refs.end());
  if (!chosen || !chosen->replaces) out.insert(out.end(), r.defaults.begin(), r.defaults.end());
}

uint32_t get24(const uint8_t* p) { return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2]; }

}  // namespace

// Records carry no position, so the walk starts at the block's first entry and adds up spans. With
// first 10 and spans 1 and 3, entry 12 passes the first record and falls in the second, which
// covers 11 to 13. Since wanted is never below position, the unsigned difference cannot wrap.
bool readReferenceRecord(DictStream& s, uint32_t first, uint32_t wanted, int subNumber,
                         std::vector<BaseRef>& out) {
  out.clear();
  if (wanted < first) return false;
  for (uint32_t position = first;;) {
    Record r;
    if (!readRecord(s, r)) return false;
    if (wanted - position < r.span) {
      choose(r, subNumber, out);
      return true;
    }
    position += r.span;
  }
}

uint16_t entryReferences(const MorphData& md, uint32_t position, int subNumber,
                         std::vector<BaseRef>& out) {
  out.clear();
  uint32_t at = md.lemmasSize >= kLemmaOffsets ? dictfmt::get32(md.lemmas + kReferencePart) : 0;
  size_t block = md.blockSize;
  // An offset of 0 means there is no reference part. Otherwise it must start on a block boundary
  // with its first block inside the section, before the counts are read from it.
  if (!at || !block || at % block || at + block > md.lemmasSize) return kRcNoBaseForm;
  const uint8_t* index = md.lemmas + at;
  uint32_t blocks = dictfmt::get16(index + kRefBlockCount);
  uint32_t indexBlocks = dictfmt::get16(index + kRefIndexBlocks);
  // The 3-byte positions must fit the index blocks, and index and record blocks together must fit
  // the section. The search and the stream below rely on both.
  if (!blocks || kRefPositions + 3 * size_t{blocks} > size_t{indexBlocks} * block ||
      at + (size_t{indexBlocks} + blocks) * block > md.lemmasSize)
    return kRcNoBaseForm;
  // The last block whose first entry does not lie after the wanted one.
  uint32_t lo = 0, hi = blocks;
  // With blocks starting at 0, 40 and 90, position 60 ends at the second. A position before the
  // first block also ends at block 0, and readReferenceRecord then refuses it.
  while (hi - lo > 1) {
    uint32_t mid = (lo + hi) / 2;
    if (get24(index + kRefPositions + 3 * size_t{mid}) <= position) lo = mid;
    else hi = mid;
  }
  uint32_t first = get24(index + kRefPositions + 3 * size_t{lo});
  DictStream s;
  // The stream covers this one block, so a record has to end in the block it starts in.
  openMemoryStream(s, index + (size_t{indexBlocks} + lo) * block, block);
  if (!readReferenceRecord(s, first, position, subNumber, out) || out.empty()) return kRcNoBaseForm;
  return kRcOk;
}

}  // namespace qvx::lex
