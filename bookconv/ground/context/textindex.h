// An index of texts that live as long as it (the run pool's), for the identifiers and the topic keys.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "ground/words/tagindex.h"

namespace qvx::conv {

// How the index compares texts: as they stand, or with their letters folded
// as strcasecmp folds them in the C locale, the conversion's only locale.
enum class Fold { kNone, kCase };

template <Fold F>
inline unsigned char foldedByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if constexpr (F == Fold::kCase) return foldedLetter(byte);
  return byte;
}

// Texts by their views: the entries in the order they came, and a table of
// eight-byte slots probed in turn from the text's hash. No block of its own
// per text, no folded copy made to store or to look up: a book's thousands
// of headings made each a node and two strings, and the pages that fresh
// memory costs on first touch were most of the index's time.
template <Fold F, typename Value>
class TextIndex {
 public:
  // The value stored under text, or null.
  const Value* find(std::string_view text) const {
    if (slots_.empty()) return nullptr;
    const uint64_t hash = hashOf(text);
    for (size_t at = hash & mask();; at = (at + 1) & mask()) {
      const Slot slot = slots_[at];
      if (slot.entry == 0) return nullptr;
      if (slot.tag == tagOf(hash) && same(entries_[slot.entry - 1].key, text)) return &entries_[slot.entry - 1].value;
    }
  }

  // The value stored under text, made (value-initialised) when there is none.
  // The text must outlive the index.
  Value& operator[](std::string_view text) {
    if ((entries_.size() + 1) * 4 > slots_.size() * 3) grow();
    const uint64_t hash = hashOf(text);
    size_t at = hash & mask();
    for (; slots_[at].entry != 0; at = (at + 1) & mask()) {
      Entry& entry = entries_[slots_[at].entry - 1];
      if (slots_[at].tag == tagOf(hash) && same(entry.key, text)) return entry.value;
    }
    entries_.push_back(Entry{text, Value{}});
    slots_[at] = Slot{static_cast<uint32_t>(entries_.size()), tagOf(hash)};
    return entries_.back().value;
  }

  void clear() {
    slots_.clear();
    entries_.clear();
  }

 private:
  struct Entry {
    std::string_view key;
    Value value;
  };
  struct Slot {
    uint32_t entry = 0;  // its number + 1; 0: an empty slot
    uint32_t tag = 0;    // the hash's upper half, so that most other texts are passed by without a look
  };

  static uint64_t hashOf(std::string_view text) {
    uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (char c : text) hash = (hash ^ foldedByte<F>(c)) * 1099511628211ull;
    return hash ^ (hash >> 31);
  }
  static uint32_t tagOf(uint64_t hash) { return static_cast<uint32_t>(hash >> 32); }
  static bool same(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (foldedByte<F>(a[i]) != foldedByte<F>(b[i])) return false;
    return true;
  }
  size_t mask() const { return slots_.size() - 1; }

  void grow() {
    slots_.assign(slots_.empty() ? 64 : slots_.size() * 2, Slot{});
    for (size_t i = 0; i < entries_.size(); ++i) {
      const uint64_t hash = hashOf(entries_[i].key);
      size_t at = hash & mask();
      while (slots_[at].entry != 0) at = (at + 1) & mask();
      slots_[at] = Slot{static_cast<uint32_t>(i + 1), tagOf(hash)};
    }
  }

  std::vector<Slot> slots_;  // a power of two of them, at most three quarters used
  std::vector<Entry> entries_;
};

}  // namespace qvx::conv
