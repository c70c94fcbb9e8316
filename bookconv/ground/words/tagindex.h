// Block tag names grouped by their first letter, so a line's tag is looked up among a few names.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "vocab.h"

namespace qvx::conv {

// Every line of pass 1 that starts with a tag start asks which block tag it
// is; walking all the names for each line cost more than the rest of the
// line's reading.
struct BlockTagIndex {
  // The table the index was made from, to see that it still stands.
  char** names = nullptr;
  int16_t count = 0;
  // The tags whose names start with the folded byte b, in table order:
  // order[start[b]] up to order[start[b + 1]]. A name with no letters at all
  // stands under every byte.
  std::array<uint16_t, 257> start{};
  std::vector<int16_t> order;
  std::vector<uint16_t> length;  // of each name, by tag
};

// A byte as strncasecmp folds it in the C locale.
inline unsigned char foldedLetter(unsigned char u) {
  return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u + ('a' - 'A')) : u;
}

// Two bytes folded so, the first in the high byte.
inline uint16_t foldedPair(unsigned char first, unsigned char second) {
  return static_cast<uint16_t>(foldedLetter(first) << 8 | foldedLetter(second));
}

// Whether text may begin with name apart from case: its first byte folds as
// the name's (or the name is empty). Every match of strncasecmp passes it,
// so it is asked first, where most names do not match.
inline bool mayBeginWith(const char* text, const char* name) {
  return name[0] == '\0' ||
         foldedLetter(static_cast<unsigned char>(text[0])) == foldedLetter(static_cast<unsigned char>(name[0]));
}

// Makes the index of strings' block tag names anew.
const BlockTagIndex& remakeBlockTagIndex(BlockTagIndex& index, const Q7UniStrings& strings);

// The index of strings' block tag names, made again when it was made from
// another table (asked once a tag line: the check is inline).
inline const BlockTagIndex& blockTagIndex(BlockTagIndex& index, const Q7UniStrings& strings) {
  if (index.names == strings.ppuzUNILVerb && index.count == strings.sNumNILVerb) return index;
  return remakeBlockTagIndex(index, strings);
}

}  // namespace qvx::conv
