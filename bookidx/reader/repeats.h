// Records that come again: the interchange file repeats many of its records
// word for word (the same flow record before every paragraph, the same level
// record under every heading), and a record read again gives the same
// vocabulary numbers, so they are kept and taken again without translating,
// splitting or looking up the record anew.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ground/builder.h"

namespace qvx::bookidx {

class RepeatedRecords {
 public:
  struct Kept {
    size_t len = kNone;  // of the record as read; kNone: nothing kept
    unsigned char bytes[kRecordBuffer];
    std::vector<uint16_t> numbers;
    bool displayable = false;
  };
  // What was kept for the record r[0, len) as read, if it was the last one
  // of its slot; nullptr otherwise.
  const Kept* find(const unsigned char* r, size_t len) const {
    const Kept& kept = slots_[slotOf(r, len)];
    if (kept.len != len || std::memcmp(kept.bytes, r, len) != 0) return nullptr;
    return &kept;
  }
  // Notes the record as read, before it is rewritten in place; its result
  // follows through keep(). Until then the slot holds nothing.
  void begin(const unsigned char* r, size_t len) {
    Kept& kept = slots_[slotOf(r, len)];
    kept.len = kNone;
    std::memcpy(kept.bytes, r, len);
    pending_ = &kept;
    pendingLen_ = len;
  }
  void keep(const uint16_t* numbers, size_t count, bool displayable) {
    pending_->numbers.assign(numbers, numbers + count);
    pending_->displayable = displayable;
    pending_->len = pendingLen_;
  }

 private:
  static constexpr size_t kNone = SIZE_MAX;
  static constexpr size_t kSlots = 64;
  // By the record's first two bytes: records of one kind share a slot.
  static size_t slotOf(const unsigned char* r, size_t len) {
    return len < 2 ? len : (r[0] * 31u + r[1]) % kSlots;
  }
  std::array<Kept, kSlots> slots_;
  Kept* pending_ = nullptr;
  size_t pendingLen_ = 0;
};

}  // namespace qvx::bookidx
