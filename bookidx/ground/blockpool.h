// The book file builder's run pool: every buffer of one build, released at once.
#pragma once
#include <cstddef>

namespace qvx::bookidx {

// Zeroed blocks for one run of the builder, all from the C library's heap.
// The word tables are sized for the largest vocabulary and a book fills
// only their front, yet a mapping of their own costs more: each of its 4 KB
// pages faults on first touch, dearly on a virtual machine, while the heap
// of a build program is backed by 2 MB pages and zeroing a table there is a
// short memset. A phase may give a block back
// as soon as it is done with it (the growing tables do, to keep the peak
// low); whatever is still held goes with clear() or the pool itself, so a
// new buffer needs no hand-written release and an ended build leaks nothing.
class BlockPool {
 public:
  BlockPool() = default;
  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;
  ~BlockPool() { clear(); }

  // A zeroed block of size bytes, aligned to 16; null when the heap has none
  // (or the seam's fault hook refuses it).
  void* take(size_t size);
  // Releases one block of take(); nothing for null.
  void give(void* block);
  // Releases every block still held.
  void clear();
  // The bytes of the blocks held.
  size_t bytesHeld() const { return held_; }

 private:
  // In front of each block: its neighbours in the pool and its size,
  // padded to keep the block behind it 16-byte aligned.
  struct Head {
    Head* prev;
    Head* next;
    size_t size;
    size_t unused;
  };
  static_assert(sizeof(Head) % 16 == 0);
  Head* first_ = nullptr;
  size_t held_ = 0;
};

}  // namespace qvx::bookidx
