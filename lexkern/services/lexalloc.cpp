// Zeroed heap blocks of the library, refused when the seam's test hook says so.
#include "lexalloc.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "qvx/os.h"

namespace qvx::lex {
namespace {

// Relaxed order is enough: the count guards no other memory.
std::atomic<long> live{0};

}  // namespace

void* lexCalloc(size_t size) {
  if (os::callFails(os::Call::Allocation)) return nullptr;
  // A zero size still asks for one byte, so null can only mean failure.
  void* block = std::calloc(1, size ? size : 1);
  if (block) live.fetch_add(1, std::memory_order_relaxed);
  return block;
}

void lexFree(void* block) {
  // Returning first keeps the count from dropping for a block that never existed.
  if (!block) return;
  live.fetch_sub(1, std::memory_order_relaxed);
  std::free(block);
}

char* lexStrdup(const char* text, size_t* size) {
  size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(lexCalloc(n));
  if (copy) std::memcpy(copy, text, n);
  // "abc" reports 4; a failed copy reports 0.
  if (size) *size = copy ? n : 0;
  return copy;
}

void failAllocationAfter(int n) {
  os::failCall(os::Call::Allocation, n > 0 ? static_cast<unsigned long>(n) : 0);
}

long liveAllocations() { return live.load(std::memory_order_relaxed); }

}  // namespace qvx::lex
