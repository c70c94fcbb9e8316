// Heap wrappers. The remembering blocks keep their size in the 4 bytes in
// front of the block, inside a 16-byte head, so that the block handed out
// stays aligned for any type.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "qvx/os.h"
#include "qvx/buildcmn/oswrap.h"

namespace {

constexpr size_t kHead = 16;
static_assert(alignof(std::max_align_t) >= kHead, "the heap must align to 16 bytes");

uint32_t rememberedSize(const void* block) {
  uint32_t size;
  std::memcpy(&size, static_cast<const unsigned char*>(block) - sizeof size, sizeof size);
  return size;
}

// The test hook of the operating-system seam may refuse this allocation.
bool refused() { return qvx::os::callFails(qvx::os::Call::Allocation); }

}  // namespace

QVX_API void* _Q7Malloc(size_t size) { return refused() ? nullptr : std::malloc(size); }
QVX_API void* _Q7Calloc(size_t count, size_t size) {
  return refused() ? nullptr : std::calloc(count, size);
}
QVX_API void* Q7Realloc(void* block, size_t size) {
  return refused() ? nullptr : std::realloc(block, size);
}

QVX_API int _Q7Free(void* block) {
  std::free(block);
  return 0;
}

QVX_API void* _Q7DosAllocMem(size_t size) {
  if (size > std::numeric_limits<uint32_t>::max() || refused()) return nullptr;
  auto* base = static_cast<unsigned char*>(std::malloc(kHead + size));
  if (!base) return nullptr;
  uint32_t stored = static_cast<uint32_t>(size);
  std::memcpy(base + kHead - sizeof stored, &stored, sizeof stored);
  return base + kHead;
}

QVX_API void* Q7DosReallocMem(void* block, size_t size) {
  void* fresh = _Q7DosAllocMem(size);
  if (!fresh || !block) return fresh;
  std::memcpy(fresh, block, std::min<size_t>(rememberedSize(block), size));
  _Q7DosFreeMem(block);
  return fresh;
}

QVX_API int _Q7DosFreeMem(void* block) {
  if (block) std::free(static_cast<unsigned char*>(block) - kHead);
  return 0;
}

QVX_API void PrintMemTree(void) {}
QVX_API void PrintMemString(const char*) {}
