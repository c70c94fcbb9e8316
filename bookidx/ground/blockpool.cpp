// The book file builder's run pool: blocks chained through a head in front of each.
#include "blockpool.h"

#include <sys/mman.h>

#include <cstdint>

#include "qvx/buildcmn/oswrap.h"
#include "qvx/os.h"

namespace qvx::bookidx {

BlockPool::Head* BlockPool::allocate(size_t size) {
  const size_t bytes = sizeof(Head) + size;
  if (size < kMappedBlock) {
    // The heap wrappers: the seam's fault hook may refuse the block.
    auto* head = static_cast<Head*>(_Q7Calloc(1, bytes));
    if (head != nullptr) head->mapped = 0;
    return head;
  }
  if (qvx::os::callFails(qvx::os::Call::Allocation)) return nullptr;
  void* mapped = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  auto* head = static_cast<Head*>(mapped);
  head->mapped = 1;
  return head;
}

void BlockPool::release(Head* head) {
  if (head->mapped != 0)
    ::munmap(head, sizeof(Head) + head->size);
  else
    _Q7Free(head);
}

void* BlockPool::take(size_t size) {
  if (size > SIZE_MAX - sizeof(Head)) return nullptr;
  Head* head = allocate(size);
  if (head == nullptr) return nullptr;
  head->prev = nullptr;
  head->size = size;
  head->next = first_;
  if (first_ != nullptr) first_->prev = head;
  first_ = head;
  held_ += size;
  return head + 1;
}

void BlockPool::give(void* block) {
  if (block == nullptr) return;
  Head* head = static_cast<Head*>(block) - 1;
  if (head->prev != nullptr) head->prev->next = head->next;
  if (head->next != nullptr) head->next->prev = head->prev;
  if (first_ == head) first_ = head->next;
  held_ -= head->size;
  release(head);
}

void BlockPool::clear() {
  while (first_ != nullptr) {
    Head* next = first_->next;
    release(first_);
    first_ = next;
  }
  held_ = 0;
}

}  // namespace qvx::bookidx
