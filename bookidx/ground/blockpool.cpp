// The book file builder's run pool: blocks chained through a head in front of each.
#include "blockpool.h"

#include <cstdint>

#include "qvx/buildcmn/oswrap.h"

namespace qvx::bookidx {

void* BlockPool::take(size_t size) {
  if (size > SIZE_MAX - sizeof(Head)) return nullptr;
  // The heap wrappers: the seam's fault hook may refuse the block.
  auto* head = static_cast<Head*>(_Q7Calloc(1, sizeof(Head) + size));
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
  _Q7Free(head);
}

void BlockPool::clear() {
  while (first_ != nullptr) {
    Head* next = first_->next;
    _Q7Free(first_);
    first_ = next;
  }
  held_ = 0;
}

}  // namespace qvx::bookidx
