// The vocabulary numbers of words of up to sixteen bytes by their bytes as
// read, before any translation: most of a book's words come again and
// again, and a word found here is neither translated nor looked up in the
// word index.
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
  // The longest word kept; sixteen bytes must be readable from a word's start.
  static constexpr size_t kLongest = 16;
  struct Entry {
    uint64_t head = 0;  // its first eight bytes, zeros after a shorter word
    uint64_t tail = 0;  // the next eight, the same way
    uint32_t uncounted = 0;  // times found since it was kept
    uint16_t number = 0;
    uint8_t size = 0;  // 0: nothing kept (no word is empty)
  };
  // The word text[0, size) counted once more: its number, or -1 when it is
  // not kept.
  int32_t count(const unsigned char* text, size_t size) {
    if (size > kLongest) return -1;
    const Key key = keyOf(text, size);
    Entry* pair = pairOf(key);
    if (!holds(pair[0], key, size)) {
      if (!holds(pair[1], key, size)) return -1;
      std::swap(pair[0], pair[1]);
    }
    ++pair[0].uncounted;
    return pair[0].number;
  }
  // Keeps number for the word text[0, size), in front of its pair, with
  // `uncounted` times found; false, and nothing kept, for a longer word.
  // settle(entry) takes the counts of the word that leaves.
  template <class Settle>
  bool keep(const unsigned char* text, size_t size, uint16_t number, uint32_t uncounted, Settle&& settle) {
    if (size > kLongest) return false;
    const Key key = keyOf(text, size);
    Entry* pair = pairOf(key);
    if (pair[1].uncounted != 0) settle(pair[1]);
    pair[1] = pair[0];
    pair[0] = Entry{key.head, key.tail, uncounted, number, static_cast<uint8_t>(size)};
    return true;
  }
  // Hands on the counts of every word kept.
  template <class Settle>
  void settleAll(Settle&& settle) {
    for (Pair& pair : pairs_)
      for (Entry& entry : pair.entries)
        if (entry.uncounted != 0) {
          settle(entry);
          entry.uncounted = 0;
        }
  }

 private:
  struct Key {
    uint64_t head;
    uint64_t tail;
  };
  // Two entries of 32 bytes: a pair is one cache line.
  struct alignas(64) Pair {
    Entry entries[2];
  };
  static_assert(sizeof(Pair) == 64);
  // 4096 pairs: the words that make most of a text.
  static constexpr int kBits = 12;
  // The bytes of a head (and of a tail) of each size up to kLongest.
  static constexpr uint64_t kByteMask[9] = {
      0, 0xFF, 0xFFFF, 0xFFFFFF, 0xFFFFFFFF, 0xFFFFFFFFFFull, 0xFFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFull, ~0ull};
  static Key keyOf(const unsigned char* text, size_t size) {
    uint64_t head, tail;
    std::memcpy(&head, text, 8);
    std::memcpy(&tail, text + 8, 8);
    return Key{head & kByteMask[size < 8 ? size : 8], tail & kByteMask[size > 8 ? size - 8 : 0]};
  }
  static bool holds(const Entry& entry, const Key& key, size_t size) {
    return entry.head == key.head && entry.tail == key.tail && entry.size == size;
  }
  static size_t indexOf(const Key& key) {
    const uint64_t mixed = (key.head ^ key.tail * 0xC2B2AE3D27D4EB4Full) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(mixed >> (64 - kBits));
  }
  Entry* pairOf(const Key& key) { return pairs_[indexOf(key)].entries; }
  std::vector<Pair> pairs_ = std::vector<Pair>(size_t{1} << kBits);
};

}  // namespace qvx::bookidx
