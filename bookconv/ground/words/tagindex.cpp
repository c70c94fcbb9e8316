// Block tag names grouped by their first letter, so a line's tag is looked up among a few names.
#include "tagindex.h"

#include <algorithm>
#include <cstring>

namespace qvx::conv {

const BlockTagIndex& remakeBlockTagIndex(BlockTagIndex& index, const Q7UniStrings& strings) {
  index.names = strings.ppuzUNILVerb;
  index.count = strings.sNumNILVerb;
  index.order.clear();
  index.length.assign(static_cast<size_t>(std::max<int16_t>(index.count, 0)), 0);
  for (int16_t tag = 0; tag < index.count; ++tag)
    index.length[static_cast<size_t>(tag)] = static_cast<uint16_t>(std::strlen(index.names[tag]));
  for (unsigned b = 0; b < 256; ++b) {
    index.start[b] = static_cast<uint16_t>(index.order.size());
    for (int16_t tag = 0; tag < index.count; ++tag) {
      const auto first = static_cast<unsigned char>(index.names[tag][0]);
      if (first == '\0' || foldedLetter(first) == b) index.order.push_back(tag);
    }
  }
  index.start[256] = static_cast<uint16_t>(index.order.size());
  return index;
}

}  // namespace qvx::conv
