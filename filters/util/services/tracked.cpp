// The tracked allocator: every block a conversion takes is known, so that
// all of them can be freed at its end. A pointer the allocator does not know
// is left alone; nothing around it is read.
#include <cstdlib>
#include <unordered_set>

#include "qvx/filt/services.h"

namespace qvx::filt {
namespace {

// Bytes after each block, as converters may write one past the end of a text.
constexpr size_t kSpare = 2;

std::unordered_set<void*>& blocks() {
  static std::unordered_set<void*> held;
  return held;
}

}  // namespace

void* J7Jmalloc(size_t size) {
  if (size > SIZE_MAX - kSpare) return nullptr;
  void* block = std::malloc(size + kSpare);
  if (!block) return nullptr;
  try {
    blocks().insert(block);
  } catch (...) {
    std::free(block);
    return nullptr;
  }
  return block;
}

void J7Jfree(void* block) {
  if (blocks().erase(block)) std::free(block);
}

void J7JFreeAll() {
  for (void* block : blocks()) std::free(block);
  blocks().clear();
}

int J7JMemCheck() { return blocks().empty() ? 0 : 1; }

}  // namespace qvx::filt
