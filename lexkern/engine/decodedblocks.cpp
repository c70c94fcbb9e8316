// The store of decoded word blocks a loaded dictionary keeps.
#include "decodedblocks.h"

#include <cstring>
#include <memory>

#include "dict/dict.h"
#include "engineint.h"
#include "section.h"

namespace qvx::lex::engine {

struct DecodedBlocks {
  std::vector<std::unique_ptr<DecodedBlock>> slots;
  std::vector<uint16_t> slotOf;  // by block from the section's first: slot + 1, 0 for none
  uint64_t clock = 0;
  // By block from the section's first: how many blocks up to it have a key
  // that sorts before the key of the block before them (empty: not counted).
  std::vector<uint32_t> keyFalls;
};

namespace {

DecodedBlocks& storeOf(LoadedDict& d, const Section& s) {
  if (!d.decoded) {
    d.decoded = new DecodedBlocks;
    d.freeDecoded = freeDecodedBlocks;
  }
  DecodedBlocks& store = *d.decoded;
  if (store.slotOf.size() != s.blockCount) {
    // A section of another size than the one the store was made for: start over.
    store.slots.clear();
    store.slotOf.assign(s.blockCount, 0);
    store.keyFalls.clear();
  }
  return store;
}

// The slot a new block goes into: a free one, else the least recently used
// that no reader holds.
size_t roomFor(DecodedBlocks& store, const Section& s) {
  if (store.slots.size() < kDecodedBlocks) {
    store.slots.push_back(std::make_unique<DecodedBlock>());
    return store.slots.size() - 1;
  }
  size_t victim = store.slots.size();
  for (size_t i = 0; i < store.slots.size(); ++i) {
    const DecodedBlock& b = *store.slots[i];
    if (b.readers == 0 && (victim == store.slots.size() || b.used < store.slots[victim]->used)) victim = i;
  }
  if (victim == store.slots.size()) {
    store.slots.push_back(std::make_unique<DecodedBlock>());
    return victim;
  }
  DecodedBlock& old = *store.slots[victim];
  if (old.used) store.slotOf[old.block - s.firstBlock] = 0;
  old.used = 0;
  old.entries.clear();
  old.letterCount = 0;
  old.skip = {};
  old.seek = {};
  return victim;
}

}  // namespace

DecodedBlock& decodedBlock(Engine& e, const Section& s, uint32_t block) {
  if (block < s.firstBlock || block - s.firstBlock >= s.blockCount) raiseDamaged(e, kFaultRange);
  DecodedBlocks& store = storeOf(*s.dict, s);
  uint16_t& slot = store.slotOf[block - s.firstBlock];
  if (slot) {
    DecodedBlock& b = *store.slots[slot - 1u];
    b.used = ++store.clock;
    return b;
  }
  const uint8_t* bytes = fetchBlock(e, s, block);
  size_t i = roomFor(store, s);
  DecodedBlock& b = *store.slots[i];
  // A block of the mapping stays where it is; one read into the engine's
  // cache is copied, as the cache's slot is soon reused.
  if (bytes == mappedBlock(s, block)) {
    b.bytes.clear();
    b.data = bytes;
  } else {
    b.bytes.assign(bytes, bytes + s.blockSize);
    b.data = b.bytes.data();
  }
  b.block = block;
  b.used = ++store.clock;
  slot = static_cast<uint16_t>(i + 1);
  return b;
}

namespace {

// Block key `b` sorts before the key of the block before it.
bool keyFalls(const Section& s, uint32_t b) {
  const uint8_t *key = s.key(b), *before = s.key(b - 1);
  for (size_t k = 0; k < s.keySize; ++k) {
    uint8_t x = k == 0 ? key[0] & 0x7F : key[k], y = k == 0 ? before[0] & 0x7F : before[k];
    if (x != y) return x < y;
  }
  return false;
}

}  // namespace

bool keysRise(const Section& s, uint32_t from, uint32_t to) {
  DecodedBlocks& store = storeOf(*s.dict, s);
  if (store.keyFalls.empty()) {
    store.keyFalls.assign(s.blockCount, 0);
    for (uint32_t i = 1; i < s.blockCount; ++i)
      store.keyFalls[i] = store.keyFalls[i - 1] + keyFalls(s, s.firstBlock + i);
  }
  if (from < s.firstBlock || to < from || to - s.firstBlock >= s.blockCount) return false;
  return store.keyFalls[to - s.firstBlock] == store.keyFalls[from - s.firstBlock];
}

void freeDecodedBlocks(LoadedDict& d) {
  delete d.decoded;
  d.decoded = nullptr;
}

}  // namespace qvx::lex::engine
