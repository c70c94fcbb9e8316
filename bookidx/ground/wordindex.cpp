// The word list's hash index: its table, sized and grown (linear probing).
#include "wordindex.h"

#include <algorithm>
#include <bit>

namespace qvx::bookidx {

void WordIndex::place(const Slot& slot) {
  size_t at = slotOf(slot.hash);
  while (slots_[at].number >= 0) at = (at + 1) & mask_;
  slots_[at] = slot;
}

void WordIndex::setSize(size_t size) {
  mask_ = size - 1;
  // A table larger than the hash's range starts its probes in the front part.
  shift_ = std::max(0, kHashWidth - std::countr_zero(size));
}

void WordIndex::reset(size_t capacity) {
  slots_.assign(1, Slot{0, -1});
  setSize(1);
  sized_ = false;
  capacity_ = capacity;
  used_ = 0;
  heads_.clear();
}

void WordIndex::add(const unsigned char* stored, size_t len, int32_t number) {
  if (!sized_) {
    // At most half full: a probe ends after a slot or two.
    size_t size = 16;
    while (size < 2 * capacity_) size *= 2;
    slots_.assign(size, Slot{0, -1});
    setSize(size);
    heads_.reserve(capacity_);
    sized_ = true;
  }
  if (2 * (used_ + 1) > slots_.size()) {
    // More words than the capacity given: grow, placing every word again.
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.assign(old.size() * 2, Slot{0, -1});
    setSize(slots_.size());
    for (const Slot& slot : old)
      if (slot.number >= 0) place(slot);
  }
  const Key key = keyOf(stored, len);
  const auto at = static_cast<size_t>(number);
  // Numbers mostly come in order: appended then.
  if (heads_.size() == at) {
    heads_.push_back(key.head);
  } else {
    if (heads_.size() < at) heads_.resize(at + 1);
    heads_[at] = key.head;
  }
  place(Slot{key.hash, number});
  ++used_;
}

}  // namespace qvx::bookidx
