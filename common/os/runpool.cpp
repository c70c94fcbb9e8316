// The run pool of a stage: chunked storage released at once.
#include <cstring>

#include "qvx/qvxmem.h"
#include "qvx/buildcmn/stage.h"

namespace qvx {

namespace {
constexpr std::size_t kChunkSize = 64 * 1024;
constexpr std::size_t kAlign = alignof(std::max_align_t);
std::size_t roundUp(std::size_t size) { return (size + kAlign - 1) & ~(kAlign - 1); }
}  // namespace

RunPool::~RunPool() { clear(); }

void* RunPool::newChunk(std::size_t size) {
  // Zeroed as it comes: calloc leaves pages fresh from the system as they
  // are (they are zero), where a fill would write every one of them.
  void* chunk = BMS_Calloc(1, size, __FILE__, __LINE__);
  chunks_.push_back(chunk);
  return chunk;
}

void* RunPool::allocate(std::size_t size) {
  std::size_t need = roundUp(size == 0 ? 1 : size);
  void* at;
  if (need > kChunkSize / 4) {
    // A large block gets a chunk of its own; the current chunk stays open.
    at = newChunk(need);
  } else {
    if (need > left_) {
      next_ = static_cast<char*>(newChunk(kChunkSize));
      left_ = kChunkSize;
    }
    at = next_;
    next_ += need;
    left_ -= need;
  }
  // No byte of a chunk is handed out twice: what it hands out is still zero.
  used_ += need;
  return at;
}

char* RunPool::copy(const char* text, std::size_t length) {
  char* out = static_cast<char*>(allocate(length + 1));
  if (length != 0) std::memcpy(out, text, length);
  out[length] = '\0';
  return out;
}

char* RunPool::copy(const char* text) { return copy(text, text == nullptr ? 0 : std::strlen(text)); }

void RunPool::clear() {
  for (auto it = finalizers_.rbegin(); it != finalizers_.rend(); ++it) it->run(it->object);
  finalizers_.clear();
  for (void* chunk : chunks_) BMS_Free(chunk, __FILE__, __LINE__);
  chunks_.clear();
  next_ = nullptr;
  left_ = 0;
  used_ = 0;
}

}  // namespace qvx
