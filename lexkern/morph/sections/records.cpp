// The base-form reference records: nibble-coded lists of lemma references
// per word entry, found through the reference part's index of blocks.
#include <algorithm>

#include "sections.h"
#include "qvx/dict/dictformat.h"
#include "qvx/lexkern/status.h"
#include "qvx/bytes.h"

namespace qvx::lex {

// Where a record starts: the first entry it covers and the stream there.
struct RecordMark {
  uint32_t position;
  uint32_t offset;  // bytes from the block's start
  uint32_t remaining;
  uint8_t half;
};

// The record starts kept for one block of the part: one at every
// kMarkEvery-th record, and the start of the record the last look-up
// ended on (`last` record `lastRecord` of the block), where a look-up of
// a later entry, as the book builder makes them in order, goes on.
struct BlockMarks {
  std::vector<RecordMark> every;
  RecordMark last{};
  size_t lastRecord = 0;
  bool hasLast = false;
};

// The marks of the reference part's blocks, by block of the part.
struct RecordMarks {
  std::vector<BlockMarks> blocks;
};

RecordMarks* newRecordMarks() { return new RecordMarks; }

void freeRecordMarks(RecordMarks* marks) { delete marks; }

namespace {

using namespace morphfmt;

constexpr uint8_t kNibbleMore = 15;
constexpr size_t kMarkEvery = 16;

// One list of references in the coding of the default list; with `out`
// null the list is read over (and still checked), keeping nothing. Inlined
// into the record reader: a book's look-ups read about one list a word
// entry of the dictionary.
[[gnu::always_inline]] inline bool readList(DictStream& s, uint8_t flag, std::vector<BaseRef>* out) {
  for (size_t count = 0;; ++count) {
    uint8_t code = readNibble(s);
    uint32_t value = code & kRefValueMask;
    if (value == kRefValueMask) {
      uint8_t next = readNibble(s);
      value += next;
      if (next == kNibbleMore) value += readByteNumber(s);
    }
    uint32_t second = (code & kRefSecondValue) ? readNibbleNumber(s) : 0;
    if (s.exhausted) return false;
    // A list longer than any entry can have is damage, not a list.
    if (count >= kMaxRefs) return false;
    // Filled where it stands: a reference made aside and copied in would be
    // read back whole while its fields' stores are still on their way.
    if (out) {
      BaseRef& ref = out->emplace_back();
      ref.number = value + 1;
      ref.second = second;
      ref.flag = flag;
    }
    if (!(code & kRefMore)) return true;
  }
}

struct SubList {
  uint32_t first, size;
  bool replaces;
  std::vector<BaseRef> refs;
};

struct Record {
  uint32_t span = 1;
  std::vector<BaseRef> defaults;
  std::vector<SubList> subs;
};

// Reads the next record into r. A block's records are read from its first
// to the wanted one, so r's room serves them all and only the record that
// covers the wanted entry (`offset` entries after the record's first) keeps
// its sub-lists: a record read over costs no heap block.
bool readRecord(DictStream& s, uint32_t offset, Record& r) {
  r.span = 1;
  r.defaults.clear();
  r.subs.clear();
  if (!readList(s, 1, &r.defaults)) return false;
  uint8_t head = readNibble(s);
  if ((head & kHeadRun) == kHeadRun) {
    uint32_t n = head & 3u;
    if (n == 3) n += readNibbleNumber(s);
    r.span = n + 2;
    head = readNibble(s);
  }
  const bool keep = offset < r.span;
  uint32_t counter = 0;
  while (head != 0 && !s.exhausted) {
    SubList sub{counter, 1, (head & kHeadOwnList) != 0, {}};
    if (head & kHeadSizeGiven) sub.size = readNibbleNumber(s);
    if ((head & (kHeadOwnList | kHeadAddsList)) && !readList(s, 0, keep ? &sub.refs : nullptr)) return false;
    counter += sub.size;
    if (keep) r.subs.push_back(std::move(sub));
    if (!(head & kHeadMoreLists)) break;
    head = readNibble(s);
  }
  return !s.exhausted;
}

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

uint32_t get24(const uint8_t* p) { return getBe24(p); }

// References in rising lemma number, those of one number in the order read.
// An entry has a handful: sorted in place by insertion, where a stable sort
// would take and free a buffer for every look-up.
void sortByNumber(std::vector<BaseRef>& refs) {
  for (size_t i = 1; i < refs.size(); ++i) {
    if (refs[i - 1].number <= refs[i].number) continue;
    BaseRef moving = refs[i];
    size_t j = i;
    for (; j > 0 && refs[j - 1].number > moving.number; --j) refs[j] = refs[j - 1];
    refs[j] = moving;
  }
}

// One list of values: a nibble number that is the single value, or 0, a
// count of at most five and the values.
bool readValues(DictStream& s, RefValues& out) {
  out = {};
  uint32_t first = readNibbleNumber(s);
  if (first) {
    out.count = 1;
    out.values[0] = first;
    return !s.exhausted;
  }
  uint32_t m = readNibbleNumber(s);
  if (m > morphfmt::kMaxRefValues) return false;
  for (uint32_t i = 0; i < m; ++i) out.values[i] = readNibbleNumber(s);
  out.count = static_cast<uint8_t>(m);
  return !s.exhausted;
}

RefValues single(uint32_t v) {
  RefValues r;
  if (v) r.count = 1, r.values[0] = v;
  return r;
}

// The items of one entry's value record; with `chosen` set, it receives the
// item the sub-number selects (left untouched when the record has none).
bool readItems(DictStream& s, uint32_t items, uint32_t wantedItem, EntryValues* chosen) {
  uint32_t counter = 0;
  for (uint32_t i = 0; i < items && !s.exhausted; ++i) {
    uint32_t span = readNibbleNumber(s);
    if (span) {
      // One value for every reference, over `span` sub-numbers.
      RefValues v = single(readNibbleNumber(s));
      if (chosen && wantedItem >= counter && wantedItem - counter < span) chosen->shared = true, chosen->all = v;
      counter += span;
      continue;
    }
    uint32_t refs = readNibbleNumber(s);
    if (refs > kMaxRefs) return false;
    bool keep = chosen && wantedItem == counter;
    if (keep) chosen->perReference.resize(refs);
    RefValues skipped;
    for (uint32_t r = 0; r < refs; ++r)
      if (!readValues(s, keep ? chosen->perReference[r] : skipped)) return false;
    ++counter;
  }
  return !s.exhausted;
}

// The block of the part at `at` (in section 2) that holds entry `position`,
// opened as a stream; `first` its first entry, the index holding that plus
// `bias`. False when the part is absent or its index damaged.
bool openPartBlock(const MorphData& md, uint32_t at, uint32_t position, uint32_t bias, DictStream& s,
                   uint32_t& first, uint32_t* blockIndex = nullptr) {
  size_t block = md.blockSize;
  if (!at || !block || at % block || at + block > md.lemmasSize) return false;
  const uint8_t* index = md.lemmas + at;
  uint32_t blocks = dictfmt::get16(index + kRefBlockCount);
  uint32_t indexBlocks = dictfmt::get16(index + kRefIndexBlocks);
  if (!blocks || kRefPositions + 3 * size_t{blocks} > size_t{indexBlocks} * block ||
      at + (size_t{indexBlocks} + blocks) * block > md.lemmasSize)
    return false;
  // The last block whose first entry does not lie after the wanted one.
  uint32_t lo = 0, hi = blocks;
  while (hi - lo > 1) {
    uint32_t mid = (lo + hi) / 2;
    if (get24(index + kRefPositions + 3 * size_t{mid}) <= position + bias) lo = mid;
    else hi = mid;
  }
  uint32_t stored = get24(index + kRefPositions + 3 * size_t{lo});
  if (stored < bias) return false;
  first = stored - bias;
  if (blockIndex) *blockIndex = lo;
  openMemoryStream(s, index + (size_t{indexBlocks} + lo) * block, block);
  s.wideNumbers = md.wideNumbers;
  return true;
}

// The values of the entry's references, when the dictionary has them; a
// damaged value part leaves them unknown (they only save work).
void attachValues(const MorphData& md, uint32_t position, int subNumber, std::vector<BaseRef>& refs) {
  DictStream s;
  uint32_t first = 0;
  EntryValues v;
  if (!openPartBlock(md, md.valuePart, position, kValueIndexBias, s, first) ||
      !readValueRecord(s, first, position, subNumber, v))
    return;
  for (size_t i = 0; i < refs.size(); ++i)
    refs[i].values = v.shared ? v.all : i < v.perReference.size() ? v.perReference[i] : RefValues{};
}

// Reads entry `wanted`'s record as readReferenceRecord does, from the last
// of the block's marks that lies before it when `marks` is given (the
// stream then stands at the block's start `base`), leaving a mark at every
// kMarkEvery-th record start it passes that has none yet. Reading on from a
// mark reads the very bytes that reading from the block's start would read
// after it, so the answer is the same, damage included.
bool readMarkedRecord(DictStream& s, const uint8_t* base, uint32_t first, uint32_t wanted, int subNumber,
                      std::vector<BaseRef>& out, BlockMarks* marks) {
  out.clear();
  if (wanted < first) return false;
  uint32_t position = first;
  size_t record = 0;
  auto goTo = [&](const RecordMark& m, size_t number) {
    record = number;
    position = m.position;
    s.at = base + m.offset;
    s.remaining = m.remaining;
    s.half = m.half;
  };
  if (marks) {
    std::vector<RecordMark>& every = marks->every;
    auto after = std::upper_bound(every.begin(), every.end(), wanted,
                                  [](uint32_t w, const RecordMark& m) { return w < m.position; });
    if (after != every.begin()) goTo(*(after - 1), static_cast<size_t>(after - every.begin()) * kMarkEvery);
    if (marks->hasLast && marks->last.position <= wanted && marks->last.position > position)
      goTo(marks->last, marks->lastRecord);
  }
  Record r;
  for (;; ++record) {
    // Without marks there is no block start to count from.
    const RecordMark start =
        marks ? RecordMark{position, static_cast<uint32_t>(s.at - base), s.remaining, s.half} : RecordMark{};
    if (marks && record && record % kMarkEvery == 0 && record / kMarkEvery == marks->every.size() + 1)
      marks->every.push_back(start);
    if (!readRecord(s, wanted - position, r)) return false;
    if (wanted - position < r.span) {
      choose(r, subNumber, out);
      if (marks) {
        marks->last = start;
        marks->lastRecord = record;
        marks->hasLast = true;
      }
      return true;
    }
    position += r.span;
  }
}

}  // namespace

bool readValueRecord(DictStream& s, uint32_t first, uint32_t wanted, int subNumber, EntryValues& out) {
  out = {};
  if (wanted < first) return false;
  uint32_t item = subNumber < 0 ? 0 : static_cast<uint32_t>(subNumber);
  for (uint32_t position = first;;) {
    uint32_t items = readNibbleNumber(s);
    if (s.exhausted) return false;
    if (items == 0) {
      // A run: one value for every reference of the next `span` entries.
      uint32_t v = readNibbleNumber(s);
      uint32_t span = readByteNumber(s);
      if (s.exhausted || span == 0) return false;
      if (wanted - position < span) {
        out.shared = true;
        out.all = single(v);
        return true;
      }
      position += span;
      continue;
    }
    if (!readItems(s, items, item, position == wanted ? &out : nullptr)) return false;
    if (position == wanted) return true;
    ++position;
  }
}

bool readReferenceRecord(DictStream& s, uint32_t first, uint32_t wanted, int subNumber,
                         std::vector<BaseRef>& out) {
  return readMarkedRecord(s, nullptr, first, wanted, subNumber, out, nullptr);
}

uint16_t entryReferences(const MorphData& md, uint32_t position, int subNumber,
                         std::vector<BaseRef>& out, bool withValues) {
  out.clear();
  DictStream s;
  uint32_t first = 0, block = 0;
  if (!openPartBlock(md, md.referencePart, position, 0, s, first, &block)) return kRcNoBaseForm;
  BlockMarks* marks = nullptr;
  if (md.marks) {
    if (md.marks->blocks.size() <= block) md.marks->blocks.resize(block + 1);
    marks = &md.marks->blocks[block];
  }
  if (!readMarkedRecord(s, s.at, first, position, subNumber, out, marks) || out.empty()) return kRcNoBaseForm;
  if (md.valuePart) {
    if (withValues) attachValues(md, position, subNumber, out);
    sortByNumber(out);
  }
  return kRcOk;
}

}  // namespace qvx::lex
