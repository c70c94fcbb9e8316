// An index of texts that live as long as it (the run pool's), for the identifiers and the topic keys.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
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

// Texts by their views, in one block probed in turn from the text's hash:
// no block of its own per text, no folded copy made to store or to look up
// (a book's thousands of headings made each a node and two strings, and the
// look-ups that followed them missed the cache).
template <Fold F, typename Value>
class TextIndex {
 public:
  // The value stored under text, or null.
  const Value* find(std::string_view text) const {
    if (slots_.empty()) return nullptr;
    const size_t hash = hashOf(text);
    for (size_t at = hash & mask();; at = (at + 1) & mask()) {
      const Slot& slot = slots_[at];
      if (slot.key.data() == nullptr) return nullptr;
      if (slot.hash == hash && same(slot.key, text)) return &slot.value;
    }
  }

  // The value stored under text, made (value-initialised) when there is none.
  // The text must outlive the index.
  Value& operator[](std::string_view text) {
    if ((used_ + 1) * 4 > slots_.size() * 3) grow();
    const size_t hash = hashOf(text);
    size_t at = hash & mask();
    for (; slots_[at].key.data() != nullptr; at = (at + 1) & mask())
      if (slots_[at].hash == hash && same(slots_[at].key, text)) return slots_[at].value;
    ++used_;
    slots_[at].key = text.data() != nullptr ? text : std::string_view("", 0);
    slots_[at].hash = hash;
    return slots_[at].value;
  }

  void clear() {
    slots_.clear();
    used_ = 0;
  }

 private:
  struct Slot {
    std::string_view key;  // null data: an empty slot
    size_t hash = 0;
    Value value{};
  };

  static size_t hashOf(std::string_view text) {
    uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (char c : text) hash = (hash ^ foldedByte<F>(c)) * 1099511628211ull;
    return static_cast<size_t>(hash ^ (hash >> 29));
  }
  static bool same(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (foldedByte<F>(a[i]) != foldedByte<F>(b[i])) return false;
    return true;
  }
  size_t mask() const { return slots_.size() - 1; }

  void grow() {
    std::vector<Slot> old(slots_.empty() ? 64 : slots_.size() * 2);
    old.swap(slots_);
    for (Slot& slot : old) {
      if (slot.key.data() == nullptr) continue;
      size_t at = slot.hash & mask();
      while (slots_[at].key.data() != nullptr) at = (at + 1) & mask();
      slots_[at] = std::move(slot);
    }
  }

  std::vector<Slot> slots_;  // a power of two of them, at most three quarters used
  size_t used_ = 0;
};

}  // namespace qvx::conv
