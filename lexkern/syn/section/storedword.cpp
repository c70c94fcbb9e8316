// Stored-word items resolved through the section's word store: the item's
// value names a block (or, for a reference, a fixed-width record), byte B
// bounds the word there, and the store's entry table says where in the
// block the word begins; every position is checked against the store.
#include "storedword.h"

#include "locate.h"
#include "qvx/dict/dictformat.h"

namespace qvx::lex::syn {
namespace {

using dictfmt::get16;
using namespace synfmt;

// The description after the index (zeros, as the compiler leaves the
// head, mean no store).
enum StoreField : size_t {
  kStoreFirstBlock = 0,  // u16: from the section's first block; 0: no store
  kStoreBlocks = 2,      // u16
  kStoreWidth = 4,       // u16: record width of reference items
  kStoreShift = 6,       // u16
  kStoreEntries = 8,     // u16: entries of the table that follows
  kStoreTable = 10,
};
constexpr size_t kTableEntrySize = 8;
constexpr uint16_t kStartMask = 0x7FFF;
constexpr size_t kDefaultStart = 3;  // the word after the block's 24-bit word number

uint32_t get24(const uint8_t* p) { return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2]; }

uint16_t fail(Decoder& d) {
  d.fault = kFaultStoredWord;
  return kRcFault;
}

}  // namespace

uint16_t openWordStore(const Section& s, WordStore& store, uint32_t& fault) {
  store = WordStore{};
  size_t at = kIndexAt + size_t{s.indexCount} * kIndexEntrySize;
  size_t headBytes = size_t{get16(s.base + kHeadBlocks)} * s.blockSize;
  if (at + kStoreTable > headBytes) return kRcOk;  // no room for a description: no store
  const uint8_t* desc = s.base + at;
  uint32_t first = get16(desc + kStoreFirstBlock);
  if (first == 0) return kRcOk;
  uint32_t blocks = get16(desc + kStoreBlocks);
  uint32_t entries = get16(desc + kStoreEntries);
  size_t storeAt = size_t{first} * s.blockSize, storeSize = size_t{blocks} * s.blockSize;
  if (storeAt > s.size || storeSize > s.size - storeAt || at + kStoreTable + entries * kTableEntrySize > headBytes) {
    fault = kFaultStoredWord;
    return kRcFault;
  }
  store.base = s.base + storeAt;
  store.size = storeSize;
  store.blockSize = s.blockSize;
  store.recordWidth = get16(desc + kStoreWidth);
  store.shift = get16(desc + kStoreShift);
  store.table = desc + kStoreTable;
  store.tableCount = entries;
  return kRcOk;
}

bool namesStoredWord(const Item& item) { return item.kind <= kReference; }

uint16_t resolveStoredWord(const WordStore& store, Decoder& d, Item& item, uint32_t& wordNumber) {
  item.length = 0;
  if (!store.base) return kRcOk;
  uint32_t value = uint32_t{item.cls} << 8 | item.a;
  uint32_t bound = item.b;
  bool record = item.kind == kReference && store.recordWidth > 0;
  if (!record && store.shift > 8) {
    uint32_t bits = store.shift - 8 > 16 ? 16 : store.shift - 8;
    bound |= (value & ((1u << bits) - 1)) << 8;
    value >>= bits;
  }
  uint64_t unit = record ? store.recordWidth : store.blockSize;
  uint64_t from = uint64_t{value} * unit;
  if (from + unit > store.size) return fail(d);
  const uint8_t* word = store.base + from;
  size_t limit = bound == 0 || bound > unit ? static_cast<size_t>(unit) : bound;
  // Where the word begins: the table's entry for this value, else after the
  // word number the block starts with.
  size_t start = kDefaultStart;
  bool listed = false;
  for (uint32_t i = 0; !record && i < store.tableCount; ++i) {
    const uint8_t* e = store.table + size_t{i} * kTableEntrySize;
    uint32_t at = get16(e + 2) & kStartMask;
    if (get16(e) != value || at >= limit) continue;
    start = at;
    wordNumber = get24(e + 4);
    listed = true;
    break;
  }
  if (start > limit || (!listed && limit < kDefaultStart)) return fail(d);
  if (!listed) wordNumber = get24(word);
  DictStream s;
  openMemoryStream(s, word + start, limit - start);
  uint32_t n = readNibbleNumber(s);
  if (s.exhausted) return fail(d);
  if (n > kMaxText) {
    d.fault = kFaultLongText;
    return kRcFault;
  }
  readLetters(s, n, d.letters, item.text);
  if (s.exhausted) return fail(d);
  item.length = static_cast<uint16_t>(n);
  return kRcOk;
}

}  // namespace qvx::lex::syn
