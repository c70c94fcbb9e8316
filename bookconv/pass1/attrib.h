// Attributes of a tag in pass 1: where each value lies in the line (location
// lists, one per attribute name) and the ordered attribute text lists.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "ground/context/convstate.h"

namespace qvx::conv {

struct AttribLocNode {
  int16_t sOffset;  // where the value begins in the line
  int16_t sLength;
  AttribLocNode* pNextNode;
};

// One list per attribute name of the vocabulary, and the last one for
// attributes with any other name (read by nobody).
inline constexpr int kAttribLocLists = attr::kCount + 1;
inline constexpr int kOtherAttribList = attr::kCount;

// The location lists of one tag; they live only while the tag is read, so
// they own their nodes (not the run pool).
struct AttribLists {
  // A list is empty until its bit in `used` is set: most tags have no
  // attributes, and a tag line then clears and frees nothing.
  std::array<AttribLocNode*, kAttribLocLists> list;
  uint64_t used = 0;
  static_assert(kAttribLocLists <= 64, "one bit a list");
  AttribLists() = default;
  AttribLists(const AttribLists&) = delete;
  AttribLists& operator=(const AttribLists&) = delete;
  ~AttribLists() { AttribFree(*this); }
  const AttribLocNode* operator[](int i) const {
    return (used >> i & 1) != 0 ? list[static_cast<size_t>(i)] : nullptr;
  }
  // Puts a node for a value at offset in front of list i.
  void add(int i, int16_t offset, int16_t length);
  static void AttribFree(AttribLists& lists);
};

// Puts a node in front of list (the head is the last occurrence).
AttribLocNode* AddAttribTree(AttribLocNode* list, int16_t offset, int16_t length);

// Reads the attributes of the tag in line from offset (just after the tag
// name) up to the tag's end character or the line's end; returns the offset
// just after the end character (the line's length when it has none).
int16_t ParseAttrib(const char* line, int16_t offset, AttribLists& lists, const Q7UniStrings& uni,
                    const Q7Global& g);

// The value of the last occurrence of attribute `name` (attr::k...), or
// empty; present tells whether the tag had it.
std::string attribValue(const char* line, const AttribLists& lists, int name, bool* present = nullptr);

// Appends a copy of length characters of text with its quote escapes undone
// ("''", doubled double quote and doubled backslash each become one).
AttribInfoNode* AddAttribInfoTree(RunPool& pool, AttribInfoNode* list, const char* text, int length);

}  // namespace qvx::conv
