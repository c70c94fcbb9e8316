// The identifiers' list (Q7Global::pIDAnchor) indexed by text, so that a
// look-up costs the same in a book of ten headings and of ten thousand.
#pragma once
#include "textindex.h"

namespace qvx::conv {

struct IDNode;

// Follows the list by itself: nodes are put in front of it, and the index
// takes in those it has not seen at the next look-up (or starts again when
// the list was replaced). Like a walk from the front, a look-up finds the
// newest node of a text. The keys are the nodes' own texts.
struct IdIndex {
  const IDNode* head = nullptr;                           // the front it has taken in
  TextIndex<Fold::kCase, const IDNode*> byReal;           // identifier in capitals, found in any case
  TextIndex<Fold::kNone, const IDNode*> byMapped;         // identifier in the book
};

}  // namespace qvx::conv
