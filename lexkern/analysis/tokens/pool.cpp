// The token pools of a context: where a pool starts, its header, handles to
// and from records, record and text allocation with the free lists.
#include <algorithm>
#include <cstring>

#include "context/context.h"
#include "tokens.h"

namespace qvx::lex::tok {
namespace {

constexpr char kHandleModule[] = "LXTOKHDL";

// A pool as the token records see it. Records need the pointer alignment,
// so a pool starts at the first aligned byte of the area the caller gave;
// handles are offsets from there and stay even.
struct View {
  unsigned char* base = nullptr;
  uint32_t limit = 0;  // bytes the pool may use, at most kPoolLimit
};

// The pad is the distance to the next aligned address: with an alignment of 8, an address ending
// in 5 gives a pad of 3. An area no larger than its pad still returns true, but with limit 0, so
// callers must test the limit as well.
bool viewOf(const Context& ctx, int pool, View& v) {
  const TokenPool& p = ctx.pools[pool];
  if (!p.base) return false;
  auto address = reinterpret_cast<uintptr_t>(p.base);
  uint32_t pad = static_cast<uint32_t>(-address & (kRecordAlign - 1));
  v.base = static_cast<unsigned char*>(p.base) + pad;
  v.limit = p.size > pad ? std::min(p.size - pad, kPoolLimit) : 0;
  return true;
}

// The record a handle names, `size` bytes long, or null.
void* recordAt(Context& ctx, LX_HTOKEN handle, uint32_t size) {
  // Offset 0 is where the pool header starts, so 0 is free to mean "no record".
  if (handle == 0) return nullptr;
  View v;
  // The lowest bit of a handle is the index of its pool and the rest is the offset. With an
  // alignment of 8, handle 0x49 means pool index 1, offset 0x48.
  if (!viewOf(ctx, handle & 1, v)) return nullptr;
  uint32_t offset = handle & ~1u;
  if (offset % kRecordAlign != 0 || offset + size > v.limit) return nullptr;
  return v.base + offset;
}

uint16_t firstWord(const void* record) {
  uint16_t word;
  std::memcpy(&word, record, sizeof word);
  return word;
}

// A free record keeps the link to the next free one in its first word. This overwrites a
// property's `next`, so chain walks must read that before they release the record.
void setFirstWord(void* record, uint16_t word) { std::memcpy(record, &word, sizeof word); }

// One kind of record: its free list and count in the header.
struct Kind {
  // Pointers to header members let one take and one release routine serve both kinds of record.
  LX_HTOKEN PoolHeader::*freeList;
  uint32_t PoolHeader::*count;
  uint32_t size;
};
constexpr Kind kTokens = {&PoolHeader::tokenFreeList, &PoolHeader::tokenCount, kTokenRecordSize};
constexpr Kind kProperties = {&PoolHeader::propertyFreeList, &PoolHeader::propertyCount,
                              kPropertyRecordSize};

// Pool 1 as the list operations name it: the pool the context's list is
// built in (pool 2 while the analysis pipeline tokenizes into it).
int listPoolOf(const Context& ctx, int pool) { return pool == kPool1 ? ctx.listPool : pool; }

// Reuses a freed record when there is one, which costs no free bytes, and otherwise cuts a new one
// at nextFree. The contents are not cleared, so the caller has to fill in the whole record.
void* takeRecord(Context& ctx, int pool, const Kind& kind) {
  PoolHeader* h = poolHeader(ctx, pool);
  if (!h) return nullptr;
  View v;
  viewOf(ctx, pool, v);
  if (LX_HTOKEN first = h->*kind.freeList) {
    void* r = recordAt(ctx, first, kind.size);
    // The link must lead to a record in this same pool, because a handle can also name the other
    // one.
    if (r && poolOf(ctx, r) == pool) {
      h->*kind.freeList = firstWord(r);
      ++(h->*kind.count);
      return r;
    }
    h->*kind.freeList = 0;  // a damaged free list is dropped, not followed
  }
  // Text blocks move nextFree by text units, so it is rounded up here and the padding is charged
  // too. With an alignment of 8 and nextFree at 100, the record starts at 104 and needs 4 bytes
  // more than its size.
  uint32_t at = (h->nextFree + kRecordAlign - 1) & ~(kRecordAlign - 1);
  uint32_t need = at - h->nextFree + kind.size;
  if (need > h->freeBytes || at + kind.size > v.limit) return nullptr;
  h->nextFree = at + kind.size;
  h->freeBytes -= need;
  ++(h->*kind.count);
  return v.base + at;
}

// The record goes to the front of its pool's free list, so the one released last is the first to
// be reused. A pointer outside both pools is ignored.
void releaseRecord(Context& ctx, void* record, const Kind& kind) {
  int pool = poolOf(ctx, record);
  PoolHeader* h = pool < 0 ? nullptr : poolHeader(ctx, pool);
  if (!h) return;
  setFirstWord(record, h->*kind.freeList);
  h->*kind.freeList = handleOf(ctx, record);
  if (h->*kind.count > 0) --(h->*kind.count);
}

}  // namespace

// True when the view already has the most bytes a pool may use; viewOf cuts off anything above
// that, so a larger area would add no room.
bool poolAtLimit(const Context& ctx, int pool) {
  View v;
  return viewOf(ctx, pool, v) && v.limit >= kPoolLimit;
}

// Tests only that a header fits. Its fields mean something only after NlpStartTokenList has run on
// the pool.
PoolHeader* poolHeader(Context& ctx, int pool) {
  View v;
  if (!viewOf(ctx, pool, v) || v.limit < kPoolHeaderSize) return nullptr;
  return reinterpret_cast<PoolHeader*>(v.base);
}

// Starting a list empties the pool: the header is cleared and nextFree returns to just behind it,
// so earlier handles and text pointers into this pool no longer count.
uint16_t NlpStartTokenList(Context& ctx, int pool) {
  pool = listPoolOf(ctx, pool);
  View v;
  if (!viewOf(ctx, pool, v)) return kRcNoPoolBase;
  if (v.limit < kMinTokenPool) return kRcPoolTooSmall;
  auto* h = reinterpret_cast<PoolHeader*>(v.base);
  std::memset(h, 0, sizeof *h);
  h->freeBytes = v.limit - kPoolHeaderSize;
  h->nextFree = kPoolHeaderSize;
  h->tokenSize = kTokenRecordSize;
  h->propertySize = kPropertyRecordSize;
  h->textUnit = kTextUnit;
  h->head.type = kTypeHead;
  // An empty list is a head whose two links name itself, so insertion and unlinking need no
  // special case for the ends.
  LX_HTOKEN self = handleOf(ctx, &h->head);
  h->head.prev = self;
  h->head.next = self;
  h->context = ctx.handle;
  return kRcOk;
}

TokenRecord* NlpListHead(Context& ctx, int pool) {
  PoolHeader* h = poolHeader(ctx, listPoolOf(ctx, pool));
  return h ? &h->head : nullptr;
}

TokenRecord* tokenAt(Context& ctx, LX_HTOKEN handle) {
  return static_cast<TokenRecord*>(recordAt(ctx, handle, kTokenRecordSize));
}

PropertyRecord* propertyAt(Context& ctx, LX_HTOKEN handle) {
  return static_cast<PropertyRecord*>(recordAt(ctx, handle, kPropertyRecordSize));
}

// Finds the pool by address alone, within the usable bytes of each. It gives -1 for a pointer
// outside both, which handleOf turns into handle 0.
int poolOf(const Context& ctx, const void* record) {
  auto* at = static_cast<const unsigned char*>(record);
  for (int pool : {kPool1, kPool2}) {
    View v;
    if (viewOf(ctx, pool, v) && at >= v.base && at < v.base + v.limit) return pool;
  }
  return -1;
}

// Reverses recordAt: the offset from the aligned base, with bit 0 set for pool 2. The bit is free
// because aligned offsets are even, so offset 0x48 in pool 2 becomes 0x49.
LX_HTOKEN handleOf(const Context& ctx, const void* record) {
  int pool = poolOf(ctx, record);
  if (pool < 0) return 0;
  View v;
  viewOf(ctx, pool, v);
  auto offset = static_cast<LX_HTOKEN>(static_cast<const unsigned char*>(record) - v.base);
  return pool == kPool2 ? static_cast<LX_HTOKEN>(offset | 1) : offset;
}

// A null token simply gives 0; a pointer that lies in neither pool also records a fault.
LX_HTOKEN NlpTokenHandle(Context& ctx, const void* token) {
  LX_HTOKEN handle = token ? handleOf(ctx, token) : 0;
  if (token && handle == 0) recordFault(ctx, kFaultForeignToken, kHandleModule);
  return handle;
}

TokenRecord* takeTokenRecord(Context& ctx, int pool) {
  return static_cast<TokenRecord*>(takeRecord(ctx, listPoolOf(ctx, pool), kTokens));
}

PropertyRecord* takePropertyRecord(Context& ctx, int pool) {
  return static_cast<PropertyRecord*>(takeRecord(ctx, listPoolOf(ctx, pool), kProperties));
}

void releaseTokenRecord(Context& ctx, TokenRecord* token) { releaseRecord(ctx, token, kTokens); }

void releasePropertyRecord(Context& ctx, PropertyRecord* property) {
  releaseRecord(ctx, property, kProperties);
}

// Text is preceded by one unit that holds the block's size in units, and the returned pointer is
// just past it. With units of 8 bytes, 10 bytes of text take 2 + 1 = 3 units, and a count of 0
// still takes one.
unsigned char* NlpAllocText(Context& ctx, size_t count, int pool) {
  pool = listPoolOf(ctx, pool);
  PoolHeader* h = poolHeader(ctx, pool);
  // The count is bounded first, so the rounding cannot overflow and the result fits 32 bits.
  if (!h || count > kPoolLimit) return nullptr;
  auto units = static_cast<uint32_t>((count + kTextUnit - 1) / kTextUnit + 1);
  uint32_t bytes = units * kTextUnit;
  if (bytes > h->freeBytes) return nullptr;
  View v;
  viewOf(ctx, pool, v);
  unsigned char* copy = v.base + h->nextFree;
  auto unitWord = static_cast<uint16_t>(units);
  std::memcpy(copy, &unitWord, sizeof unitWord);
  h->nextFree += bytes;
  h->freeBytes -= bytes;
  h->textUnits += units;
  return copy + kTextUnit;
}

// Copies the header so that several records can be taken as one step. Without a header the mark is
// empty and restorePool does nothing.
PoolMark markPool(Context& ctx, int pool) {
  PoolMark mark;
  mark.header = poolHeader(ctx, listPoolOf(ctx, pool));
  if (mark.header) mark.saved = *mark.header;
  return mark;
}

// Puts back the allocation state but not the list head, so it must run before any record taken
// since the mark is linked. Those records must also be unwritten, because a restored free list
// reads its links from their first words. makeCompound keeps to both.
void restorePool(const PoolMark& mark) {
  if (!mark.header) return;
  PoolHeader& h = *mark.header;
  h.freeBytes = mark.saved.freeBytes;
  h.nextFree = mark.saved.nextFree;
  h.tokenCount = mark.saved.tokenCount;
  h.tokenFreeList = mark.saved.tokenFreeList;
  h.propertyCount = mark.saved.propertyCount;
  h.propertyFreeList = mark.saved.propertyFreeList;
}

}  // namespace qvx::lex::tok
