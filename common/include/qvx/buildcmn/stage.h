// What every stage shares: its one fatal-exit exception and its run pool.
#pragma once
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "qvx/export.h"

namespace qvx {

// A stage's fatal exit: thrown where the fault is found, carrying the code
// the stage returns, and caught once at the stage's entry, which runs its
// clean-up. Nothing else catches it.
class StageExit {
 public:
  explicit StageExit(int code) noexcept : code_(code) {}
  int code() const noexcept { return code_; }

 private:
  int code_;
};

// Allocations that live for one run of a stage (registries, nodes, lists).
// Everything is released at once when the pool is cleared or destroyed, so
// neither an abort nor a forgotten free leaks. Blocks come from the memory
// service, so exhaustion ends the stage through its hook with 502.
class QVX_VISIBLE RunPool {
 public:
  RunPool() = default;
  RunPool(const RunPool&) = delete;
  RunPool& operator=(const RunPool&) = delete;
  ~RunPool();

  // Zeroed storage of size bytes, aligned for any scalar type.
  void* allocate(std::size_t size);
  // A copy of text (terminated) that lives as long as the pool's run.
  char* copy(const char* text);
  char* copy(const char* text, std::size_t length);
  // A T constructed in the pool; its destructor is run by clear().
  template <typename T, typename... Args>
  T* make(Args&&... args) {
    void* at = allocate(sizeof(T));
    T* object = new (at) T(std::forward<Args>(args)...);
    if constexpr (!std::is_trivially_destructible_v<T>)
      finalizers_.push_back({[](void* p) { static_cast<T*>(p)->~T(); }, object});
    return object;
  }
  // Releases everything the run allocated.
  void clear();
  std::size_t bytesInUse() const { return used_; }

 private:
  struct Finalizer {
    void (*run)(void*);
    void* object;
  };
  void* newChunk(std::size_t size);
  std::vector<void*> chunks_;
  std::vector<Finalizer> finalizers_;
  char* next_ = nullptr;
  std::size_t left_ = 0;
  std::size_t used_ = 0;
};

}  // namespace qvx
