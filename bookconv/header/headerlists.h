// The lists of header texts that pass 1 collects (title, authors, document
// number, ...), by the number each has in Q7Global::pAttribInfo.
#pragma once
#include <string>
#include <vector>

#include "ground/context/attribinfo.h"
#include "ground/context/convstate.h"

namespace qvx::conv {

enum HeaderList : int {
  kListSecurity = 0,
  kListCopyright = 1,
  kListFront = 3,
  kListContents = 4,
  kListFigures = 5,
  kListTables = 6,
  kListIndex = 7,
  kListPicture = 8,
  kListAddress = 9,
  kListAuthor = 10,
  kListDate = 11,
  kListSubject = 12,
  kListTitle = 13,
  kListSubtitle = 14,
  kListDocnum = 15,
  kListDoclevel = 16,
  kListNumerics = 17,
  kListSpChars = 18,
};

// Every text of a list, in order.
inline std::vector<std::string> headerTexts(const Q7Global& g, int list) {
  std::vector<std::string> out;
  for (const AttribInfoNode* n = g.pAttribInfo[list]; n != nullptr; n = n->pNextNode)
    out.emplace_back(n->pAttribText != nullptr ? n->pAttribText : "");
  return out;
}

// The first text of a list, or null.
inline const char* firstHeaderText(const Q7Global& g, int list) {
  const AttribInfoNode* n = g.pAttribInfo[list];
  return n != nullptr && n->pAttribText != nullptr ? n->pAttribText : nullptr;
}

}  // namespace qvx::conv
