// The tracked allocator: every block a conversion takes is known, so that
// all of them can be freed at its end. A pointer the allocator does not know
// is left alone; nothing around it is read.
#include <cstdlib>
#include <unordered_set>

#include "core.h"
#include "qvx/filt/services.h"

namespace qvx::filt {
namespace {

// Bytes after each block, as converters may write one past the end of a text.
constexpr size_t kSpare = 2;

}  // namespace

void* J7Jmalloc(size_t size) {
  if (size > SIZE_MAX - kSpare) return nullptr;
  void* block = std::malloc(size + kSpare);
  if (!block) return nullptr;
  try {
    Core().utils.tracked.held.insert(block);
  } catch (...) {
    std::free(block);
    return nullptr;
  }
  return block;
}

void J7Jfree(void* block) {
  if (Core().utils.tracked.held.erase(block)) std::free(block);
}

void J7JFreeAll() { Core().utils.tracked.freeAll(); }

int J7JMemCheck() { return Core().utils.tracked.held.empty() ? 0 : 1; }

}  // namespace qvx::filt
