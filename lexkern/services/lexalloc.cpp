// Zeroed heap blocks of the library, with the failure switch of the tests.
#include "lexalloc.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace qvx::lex {
namespace {

std::atomic<int> failCountdown{0};
std::atomic<long> live{0};

bool shouldFail() {
  int n = failCountdown.load(std::memory_order_relaxed);
  if (n <= 0) return false;
  failCountdown.store(n - 1, std::memory_order_relaxed);
  return n == 1;
}

}  // namespace

void* lexCalloc(size_t size) {
  if (shouldFail()) return nullptr;
  void* block = std::calloc(1, size ? size : 1);
  if (block) live.fetch_add(1, std::memory_order_relaxed);
  return block;
}

void lexFree(void* block) {
  if (!block) return;
  live.fetch_sub(1, std::memory_order_relaxed);
  std::free(block);
}

char* lexStrdup(const char* text, size_t* size) {
  size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(lexCalloc(n));
  if (copy) std::memcpy(copy, text, n);
  if (size) *size = copy ? n : 0;
  return copy;
}

void failAllocationAfter(int n) { failCountdown.store(n, std::memory_order_relaxed); }

long liveAllocations() { return live.load(std::memory_order_relaxed); }

}  // namespace qvx::lex
