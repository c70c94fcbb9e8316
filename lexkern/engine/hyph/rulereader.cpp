// The paging rule reader: a letter's rules come into the buffer a load at a
// time; every offset and length is checked against the part and the buffer,
// and what cannot be read leaves the letter without rules (it is copied).
#include "rulereader.h"

#include <algorithm>
#include <cstring>

#include "qvx/dict/dictformat.h"
#include "qvx/dict/formrecord.h"

namespace qvx::lex::engine::hyph {
namespace {

constexpr uint8_t kEndLetter = 255;

}  // namespace

bool PagedRules::entryOf(size_t i, uint8_t& letter, uint32_t& offset) const {
  size_t index = dictfmt::get16(part_.directory + formfmt::kLetterIndex);
  size_t at = index + i * formfmt::kIndexEntry;
  if (at > part_.directorySize || formfmt::kIndexEntry > part_.directorySize - at) return false;
  const uint8_t* e = part_.directory + at;
  letter = e[0];
  offset = uint32_t{e[1]} << 16 | uint32_t{e[2]} << 8 | e[3];
  return offset <= part_.size;
}

bool PagedRules::reload(uint8_t letter) {
  groupCount_ = 0;
  selected_ = -1;
  lowest_ = 256;
  highest_ = -1;
  size_t count = part_.directory[formfmt::kIndexCount];
  size_t first = count;
  uint8_t l = 0;
  uint32_t from = 0;
  for (size_t i = 0; i < count; ++i)
    if (entryOf(i, l, from) && l == letter) {
      first = i;
      break;
    }
  if (first == count || !entryOf(first, l, from)) return false;
  ++loads_;
  size_t loaded = static_cast<size_t>(std::min<uint64_t>(kRuleBufferSize, part_.size - from));
  if (!part_.fetch(part_.source, from, buffer_, loaded)) return false;
  for (size_t i = first; i < count && groupCount_ < kMaxGroups; ++i) {
    uint8_t groupLetter = 0, nextLetter = 0;
    uint32_t start = 0, end = 0;
    if (!entryOf(i, groupLetter, start) || !entryOf(i + 1, nextLetter, end)) break;
    if (groupLetter == kEndLetter || end < start || start < from) break;
    Group g;
    g.letter = groupLetter;
    g.start = g.current = start - from;
    if (end - from <= loaded) {
      g.end = end - from;
    } else if (groupCount_ == 0) {
      // The first group alone may be cut: the rest stays in the file.
      g.end = static_cast<uint32_t>(loaded);
      g.fileOffset = from + loaded;
      g.left = static_cast<uint32_t>(end - from - loaded);
    } else {
      break;
    }
    groups_[groupCount_++] = g;
    lowest_ = std::min<int>(lowest_, groupLetter);
    highest_ = std::max<int>(highest_, groupLetter);
    if (g.left) break;
  }
  return groupCount_ > 0;
}

bool PagedRules::whole(uint32_t at, uint32_t end) const {
  return at < end && end <= kRuleBufferSize && buffer_[at] < end - at;
}

// Moves the group's unread part to the buffer's start and reads the rest of
// the group after it.
bool PagedRules::refill(Group& g, uint32_t at) {
  uint32_t kept = g.end > at ? g.end - at : 0;
  std::memmove(buffer_, buffer_ + at, kept);
  uint32_t count = std::min<uint32_t>(g.left, static_cast<uint32_t>(kRuleBufferSize) - kept);
  if (!part_.fetch(part_.source, g.fileOffset, buffer_ + kept, count)) return false;
  g.start = 0;
  g.current = 0;
  g.moved = true;
  g.end = kept + count;
  g.fileOffset += count;
  g.left -= count;
  // The buffer now holds this group alone.
  groups_[0] = g;
  groupCount_ = 1;
  selected_ = 0;
  lowest_ = highest_ = g.letter;
  return true;
}

bool PagedRules::answer(const Group& g, const uint8_t*& rule, const uint8_t*& end) {
  rule = buffer_ + g.current;
  end = buffer_ + g.end;
  return true;
}

bool PagedRules::first(uint8_t letter, const uint8_t*& rule, const uint8_t*& end) {
  selected_ = -1;
  if (letter >= lowest_ && letter <= highest_) {
    for (size_t i = 0; i < groupCount_; ++i) {
      if (groups_[i].letter == 0 || groups_[i].letter == kEndLetter) break;
      if (groups_[i].letter == letter) {
        selected_ = static_cast<int>(i);
        break;
      }
    }
  }
  // A group whose beginning was moved out of the buffer is read again.
  if (selected_ >= 0 && groups_[selected_].moved) selected_ = -1;
  if (selected_ < 0) {
    if (!reload(letter)) return false;
    for (size_t i = 0; i < groupCount_; ++i)
      if (groups_[i].letter == letter) selected_ = static_cast<int>(i);
    if (selected_ < 0) return false;
  }
  Group& g = groups_[selected_];
  g.current = g.start;
  if (!whole(g.current, g.end) && !(g.left && refill(g, g.current))) return false;
  return whole(g.current, g.end) && answer(g, rule, end);
}

bool PagedRules::next(const uint8_t*& rule, const uint8_t*& end) {
  if (selected_ < 0) return false;
  Group& g = groups_[selected_];
  uint32_t at = g.current + 1 + buffer_[g.current];
  if (whole(at, g.end)) {
    g.current = at;
    return answer(g, rule, end);
  }
  if (!g.left || !refill(g, at) || !whole(g.current, g.end)) return false;
  return answer(g, rule, end);
}

}  // namespace qvx::lex::engine::hyph
