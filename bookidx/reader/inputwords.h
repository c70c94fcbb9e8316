// The vocabulary numbers of short words by their bytes as read, before any
// translation: most of a book's words come again and again, and a word
// found here is neither translated nor looked up in the word index.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace qvx::bookidx {

// A cache, not a list: a pair of slots keeps the last two words that came
// to it, the later first, so a word may have to be found in the word index
// again. A word's number never changes while the interchange file is read.
// A word found here is counted here too, and its count handed on (settle)
// when it leaves its slot or the reading ends: the word list's counts are
// read only after that.
class InputWords {
 public:
  static constexpr size_t kHead = 8;
  struct Entry {
    uint64_t head = 0;
    uint16_t number = 0;
    uint8_t size = 0;  // 0: nothing kept (no word is empty)
    uint32_t uncounted = 0;  // times found since it was kept
  };
  // The word text[0, size) (eight bytes readable from text), counted once
  // more: its number, or -1 when it is not kept.
  int32_t count(const unsigned char* text, size_t size) {
    if (size > kHead) return -1;
    const uint64_t head = headOf(text, size);
    Entry* pair = &entries_[slotOf(head)];
    if (pair[0].head != head || pair[0].size != size) {
      if (pair[1].head != head || pair[1].size != size) return -1;
      std::swap(pair[0], pair[1]);
    }
    ++pair[0].uncounted;
    return pair[0].number;
  }
  // Keeps number for the word text[0, size), in front of its pair; nothing
  // for one longer than eight bytes. settle(entry) takes the counts of the
  // word that leaves.
  template <class Settle>
  void keep(const unsigned char* text, size_t size, uint16_t number, Settle&& settle) {
    if (size > kHead) return;
    const uint64_t head = headOf(text, size);
    Entry* pair = &entries_[slotOf(head)];
    if (pair[1].uncounted != 0) settle(pair[1]);
    pair[1] = pair[0];
    pair[0] = Entry{head, number, static_cast<uint8_t>(size), 0};
  }
  // Hands on the counts of every word kept.
  template <class Settle>
  void settleAll(Settle&& settle) {
    for (Entry& entry : entries_)
      if (entry.uncounted != 0) {
        settle(entry);
        entry.uncounted = 0;
      }
  }

 private:
  // 8192 slots of 16 bytes: the words that make most of a text.
  static constexpr int kBits = 13;
  // The bytes of a head of each size up to kHead.
  static constexpr uint64_t kMask[kHead + 1] = {
      0, 0xFF, 0xFFFF, 0xFFFFFF, 0xFFFFFFFF, 0xFFFFFFFFFFull, 0xFFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFull, ~0ull};
  static uint64_t headOf(const unsigned char* text, size_t size) {
    uint64_t head;
    std::memcpy(&head, text, kHead);
    return head & kMask[size];
  }
  // The first slot of the head's pair.
  static size_t slotOf(uint64_t head) {
    return static_cast<size_t>((head * 0x9E3779B97F4A7C15ull) >> (64 - kBits)) & ~size_t{1};
  }
  std::vector<Entry> entries_ = std::vector<Entry>(size_t{1} << kBits);
};

}  // namespace qvx::bookidx
