// The book file builder's run pool: every buffer of one build, released at once.
#pragma once
#include <cstddef>

namespace qvx::bookidx {

// Zeroed blocks for one run of the builder. A large block gets a mapping of
// its own, whose pages the system hands out zeroed as they are first
// touched: the word tables are sized for the largest vocabulary, and a book
// fills only their front, so zeroing them whole would fault in pages that
// are never used. A phase may give a block back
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
  // A block of this size or more is mapped alone.
  static constexpr size_t kMappedBlock = 64 * 1024;
  // In front of each block: its neighbours in the pool, its size and
  // whether it is mapped alone. Two pointers and two sizes keep the block
  // behind it 16-byte aligned.
  struct Head {
    Head* prev;
    Head* next;
    size_t size;
    size_t mapped;
  };
  static Head* allocate(size_t size);
  static void release(Head* head);
  static_assert(sizeof(Head) % 16 == 0);
  Head* first_ = nullptr;
  size_t held_ = 0;
};

}  // namespace qvx::bookidx
