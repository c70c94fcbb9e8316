// Storage of the builder: zeroed blocks from the build's run pool, so an
// ended build releases them all at once without a list of its own.
#include <cstdint>

#include "builder.h"

namespace qvx::bookidx {

void* bldgstor(const char* name, size_t size, XG& xg) {
  bldabort(xg);
  // The pool's heap may refuse the block (the OS seam's hook does, too), as
  // exhaustion would.
  void* block = size <= INT32_MAX ? xg.pool.take(size) : nullptr;
  if (block == nullptr) bldretn(name, "Main storage exceeded", BLDX_NO_STORAGE, xg);
  xg.stg = static_cast<int32_t>(xg.pool.bytesHeld());
  return block;
}

void bldgfree(const char*, void* block, size_t size, XG& xg) {
  if (size == 0 || block == nullptr) return;
  xg.pool.give(block);
  xg.stg = static_cast<int32_t>(xg.pool.bytesHeld());
}

void bldfree(XG& xg) {
  // The record's buffer pointers are left as they are: the record ends
  // right after this (a build's end, its error exit, a test's release).
  xg.pool.clear();
  xg.stg = 0;
}

}  // namespace qvx::bookidx
