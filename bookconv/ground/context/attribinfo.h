// Lists of attribute texts (the book's header information that pass 1
// collects), in the order they were added.
#pragma once

namespace qvx::conv {

struct AttribInfoNode {
  char* pAttribText;
  AttribInfoNode* pNextNode;
};

// Number of lists in Q7Global::pAttribInfo.
inline constexpr int kAttribInfoLists = 21;

}  // namespace qvx::conv
