// The memory service: the standard heap, but never a null pointer. Callers
// (the converter above all) use blocks without testing them, so running out
// writes message 502 and ends the build through the exhaustion hook, or ends
// the process when no stage has installed one.
#include "qvx/qvxmem.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "qvx/os.h"
#include "qvx/qvxerror.h"

static_assert(alignof(std::max_align_t) >= 16, "heap blocks must be aligned to 16 bytes");

namespace {

constexpr int kMsgOutOfMemory = 502;
std::atomic<QvxMemExhaustedHook> exhaustedHook{nullptr};

[[noreturn]] void exhausted(const char* file, int line) {
  WriteErrorMsg(0, kMsgOutOfMemory, nullptr, "%s %d", file ? file : "", line);
  if (QvxMemExhaustedHook hook = exhaustedHook.load()) hook();
  // No stage to unwind (or a hook that returned): end in order.
  std::exit(EXIT_FAILURE);
}

// The test hook of the operating-system seam may fail this allocation.
bool refused() { return qvx::os::callFails(qvx::os::Call::Allocation); }

}  // namespace

QVX_API void* BMS_Malloc(size_t size, const char* file, int line) {
  void* block = refused() ? nullptr : std::malloc(size ? size : 1);
  if (!block) exhausted(file, line);
  return block;
}

QVX_API void* BMS_Calloc(size_t count, size_t size, const char* file, int line) {
  // A product that overflows is a request no heap can meet.
  if ((size && count > SIZE_MAX / size) || refused()) exhausted(file, line);
  void* block = (count && size) ? std::calloc(count, size) : std::calloc(1, 1);
  if (!block) exhausted(file, line);
  return block;
}

QVX_API void* BMS_Realloc(void* block, size_t size, const char* file, int line) {
  // A refused move keeps the old block, as a failed realloc does.
  void* moved = refused() ? nullptr : std::realloc(block, size ? size : 1);
  if (!moved) exhausted(file, line);
  return moved;
}

QVX_API void* BMS_Free(void* block, const char*, int) {
  std::free(block);
  return nullptr;
}

QVX_API QvxMemExhaustedHook BMS_SetExhaustedHook(QvxMemExhaustedHook hook) {
  return exhaustedHook.exchange(hook);
}
