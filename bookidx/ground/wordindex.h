// The word list's hash index: a word's text to its vocabulary number.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace qvx::bookidx {

// Finds a word of the vocabulary by its text without comparing it with
// others: open addressing on a hash of the text. A slot holds the hash
// (with the length in its top byte) and the number, eight bytes, so the
// table a book's words need is half the pages it would be with the text
// beside them; each number's first eight bytes lie in a list of their own,
// read once the hash matches. A word of up to eight bytes (most of a
// text's) is told from the others by them alone; only a longer one reads
// its stored text, from the ninth byte on. The texts stay where the
// vocabulary keeps them (they never move); the index holds only numbers.
class WordIndex {
 public:
  // Forgets every word; the next add sizes the table for `capacity` words.
  void reset(size_t capacity);
  // Adds text (len bytes, NUL-terminated where it is stored) as `number`.
  void add(const unsigned char* stored, size_t len, int32_t number);
  // The number of the word text[0, len), or -1. `texts` gives the stored
  // text of a number (NUL-terminated).
  template <class Texts>
  int32_t find(const unsigned char* text, size_t len, const Texts& texts) const {
    return findKey(keyOf(text, len), text, len, texts);
  }
  // Asks the cache for the slot where a find of text[0, len) starts, for a
  // caller that knows its next words ahead of its look-ups.
  void prefetch(const unsigned char* text, size_t len) const {
    __builtin_prefetch(&slots_[slotOf(keyOf(text, len).hash)]);
  }
  // The same for a text with eight readable bytes from its start, whatever
  // its length (the bytes past len are ignored): its head is one load.
  template <class Texts>
  int32_t findInRoom(const unsigned char* text, size_t len, const Texts& texts) const {
    uint64_t head;
    std::memcpy(&head, text, kHead);
    head &= kHeadMask[len < kHead ? len : kHead];
    return findKey(keyFrom(head, text, len), text, len, texts);
  }

 private:
  static constexpr size_t kHead = 8;
  // The bytes of a head of each length up to kHead.
  static constexpr uint64_t kHeadMask[kHead + 1] = {
      0, 0xFF, 0xFFFF, 0xFFFFFF, 0xFFFFFFFF, 0xFFFFFFFFFFull, 0xFFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFull, ~0ull};
  struct Key {
    uint64_t head;  // its first eight bytes, zeros after a shorter text
    uint32_t hash;  // the text's hash, its top byte the length (255 for more)
  };
  // The slot where a hash's probe starts: its top bits, the best mixed.
  size_t slotOf(uint32_t hash) const { return (hash & kHashBits) >> shift_; }
  template <class Texts>
  int32_t findKey(const Key& key, const unsigned char* text, size_t len, const Texts& texts) const {
    for (size_t at = slotOf(key.hash);; at = (at + 1) & mask_) {
      const Slot& slot = slots_[at];
      if (slot.number < 0) return -1;
      if (slot.hash == key.hash && heads_[static_cast<size_t>(slot.number)] == key.head &&
          (len <= kHead || sameText(texts(slot.number) + kHead, text + kHead, len - kHead)))
        return slot.number;
    }
  }
  // Eight bytes: eight slots to a cache line.
  struct Slot {
    uint32_t hash;
    int32_t number;  // -1: free
  };
  // The first eight bytes, byte i at bits 8i (a little-endian load), zeros
  // after a shorter text; without a loop, as most words are short: a text
  // of four to seven bytes is two loads of four that overlap, one of one
  // to three its first, middle and last byte.
  static uint64_t headOf(const unsigned char* text, size_t len) {
    static_assert(std::endian::native == std::endian::little, "the head is a little-endian load");
    uint64_t head = 0;
    if (len >= kHead) {
      std::memcpy(&head, text, kHead);
    } else if (len >= 4) {
      uint32_t first, last;
      std::memcpy(&first, text, 4);
      std::memcpy(&last, text + len - 4, 4);
      head = first | uint64_t{last} << (8 * (len - 4));
    } else if (len > 0) {
      head = text[0] | uint64_t{text[len / 2]} << (8 * (len / 2)) | uint64_t{text[len - 1]} << (8 * (len - 1));
    }
    return head;
  }
  // The head and the length mixed by one multiply, whose top bits see every
  // bit below them: those are the hash; the bytes past the head (a long
  // word's) go in first by FNV-1a. Inline, as every word of the text is
  // looked up: a call would cost as much as the work.
  static Key keyOf(const unsigned char* text, size_t len) { return keyFrom(headOf(text, len), text, len); }
  static Key keyFrom(uint64_t head, const unsigned char* text, size_t len) {
    uint64_t mixed = head ^ (uint64_t{len} << 56);
    for (size_t i = kHead; i < len; ++i) mixed = (mixed ^ text[i]) * 0x100000001B3ull;
    const uint32_t hash = static_cast<uint32_t>((mixed * 0x9E3779B97F4A7C15ull) >> 40);
    const uint32_t length = len < 255 ? static_cast<uint32_t>(len) : 255;
    return Key{head, hash | length << 24};
  }
  static constexpr uint32_t kHashBits = 0x00FFFFFFu;
  static constexpr int kHashWidth = 24;
  static bool sameText(const unsigned char* stored, const unsigned char* text, size_t len) {
    // Byte by byte: a shorter stored text ends at its NUL, before the bytes
    // that follow it in its block are read.
    for (size_t i = 0; i < len; ++i)
      if (stored[i] != text[i]) return false;
    return stored[len] == '\0';
  }
  void place(const Slot& slot);
  // A table of `size` slots (a power of two).
  void setSize(size_t size);
  // Never empty, so a probe needs no test for it: one free slot until the
  // first word sizes the table.
  std::vector<Slot> slots_ = std::vector<Slot>(1, Slot{0, -1});
  // Each number's head (Key::head), by number.
  std::vector<uint64_t> heads_;
  bool sized_ = false;
  size_t mask_ = 0;
  int shift_ = kHashWidth;  // kHashWidth less the table's bits
  size_t capacity_ = 0;
  size_t used_ = 0;
};

}  // namespace qvx::bookidx
