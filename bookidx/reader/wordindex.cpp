// The word list's hash index (FNV-1a over the text, mixed; linear probing).
#include "wordindex.h"

namespace qvx::bookidx {

uint32_t WordIndex::hashOf(const unsigned char* text, size_t len) {
  uint32_t hash = 2166136261u;
  for (size_t i = 0; i < len; ++i) hash = (hash ^ text[i]) * 16777619u;
  // A multiply carries only upward, so the low bits, which pick the slot,
  // never see the high ones: fold them down.
  hash ^= hash >> 16;
  hash *= 0x85EBCA6Bu;
  hash ^= hash >> 13;
  return hash;
}

bool WordIndex::sameText(const unsigned char* stored, const unsigned char* text, size_t len) {
  // Byte by byte: a shorter stored text ends at its NUL, before the bytes
  // that follow it in its block are read.
  for (size_t i = 0; i < len; ++i)
    if (stored[i] != text[i]) return false;
  return stored[len] == '\0';
}

void WordIndex::place(const Slot& slot) {
  size_t at = slot.hash & mask_;
  while (slots_[at].number >= 0) at = (at + 1) & mask_;
  slots_[at] = slot;
}

void WordIndex::reset(size_t capacity) {
  slots_.clear();
  mask_ = 0;
  capacity_ = capacity;
  used_ = 0;
}

void WordIndex::add(const unsigned char* stored, size_t len, int32_t number) {
  if (slots_.empty()) {
    // At most half full: a probe ends after a slot or two.
    size_t size = 16;
    while (size < 2 * capacity_) size *= 2;
    slots_.assign(size, Slot{0, -1});
    mask_ = size - 1;
  }
  if (2 * (used_ + 1) > slots_.size()) {
    // More words than the capacity given: grow, placing every word again.
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.assign(old.size() * 2, Slot{0, -1});
    mask_ = slots_.size() - 1;
    for (const Slot& slot : old)
      if (slot.number >= 0) place(slot);
  }
  place(Slot{hashOf(stored, len), number});
  ++used_;
}

}  // namespace qvx::bookidx
