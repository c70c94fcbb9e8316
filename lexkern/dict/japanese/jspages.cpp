// The tree-page cache of an indexed Japanese dictionary: 32 slots, pages
// read on demand, the least used page evicted.
#include <cstring>

#include "dict/dict.h"
#include "dict/japanese/jalookup.h"
#include "qvx/lexkern/fileserv.h"
#include "qvx/lexkern/status.h"

namespace qvx::lex {
namespace {

uint8_t* slotAddress(JsDict& d, int slot) {
  return d.pageBlocks[slot / 16] + size_t(slot % 16) * kJsPageSize;
}

// The first free slot, else the one whose page is least used (the first
// such on ties).
int victimSlot(const JsDict& d) {
  int best = 0;
  for (int s = 0; s < kJsCacheSlots; ++s) {
    if (d.slotOwner[s] < 0) return s;
    if (d.useCounts[uint16_t(d.slotOwner[s])] < d.useCounts[uint16_t(d.slotOwner[best])]) best = s;
  }
  return best;
}

}  // namespace

uint16_t NlpJsEntry(JsDict& d, uint32_t position, const uint8_t*& entry) {
  entry = nullptr;
  uint32_t page = position / kJsEntriesPerPage;
  if (page >= d.pages) return kRcUnexpected;
  int slot = d.pageMap[page];
  if (slot == 0xFFFF) {
    slot = victimSlot(d);
    if (d.slotOwner[slot] >= 0) d.pageMap[uint16_t(d.slotOwner[slot])] = 0xFFFF;
    d.slotOwner[slot] = -1;
    uint64_t at = uint64_t{d.firstPageBlock} * d.blockSize + uint64_t{page} * kJsPageSize;
    // A failed or short read leaves the slot free: no half-filled page stays
    // in the cache.
    uint16_t rc = readFileAt(d.fd, at, slotAddress(d, slot), kJsPageSize);
    if (rc != kRcOk) return rc;
    d.slotOwner[slot] = static_cast<int16_t>(page);
    d.pageMap[page] = static_cast<uint16_t>(slot);
  }
  ++d.useCounts[page];
  entry = slotAddress(d, slot) + size_t(position % kJsEntriesPerPage) * kJsEntrySize;
  return kRcOk;
}

}  // namespace qvx::lex
