// The book's line width, raised for the lines its generated topics write.
#include <algorithm>
#include <cstring>

#include "topicrecords.h"

namespace qvx::conv {

namespace {

bool hasTopic(const Q7Global& g, int16_t type) {
  for (const TopicNode* t = g.pTopicAnchor; t != nullptr; t = t->pNextTopic)
    if (t->sTopicType == type) return true;
  return false;
}

size_t length(const char* text) { return text != nullptr ? std::strlen(text) : 0; }

// The generated lines are cut to the record length, so no width beyond it
// is ever needed.
constexpr long kWidestLine = kIntRecordLimit + 1;

void raise(Q7Global& g, long width) {
  width = std::min(width, kWidestLine);
  if (width > g.sMaxLineLen) g.sMaxLineLen = static_cast<int16_t>(width);
}

}  // namespace

void CheckLineLength(ConverterState& state) {
  Q7Global& g = state.g;
  if (hasTopic(g, kTopicFigList)) raise(g, g.sMaxFigCaptionLen + 4L);
  if (hasTopic(g, kTopicTList)) raise(g, g.sMaxTblCaptionLen + 4L);
  if (!hasTopic(g, kTopicTitle)) return;
  for (int list : {13, 11, 10, 9})
    for (const AttribInfoNode* n = g.pAttribInfo[list]; n != nullptr; n = n->pNextNode)
      raise(g, static_cast<long>(length(n->pAttribText)) + 4);
  if (const AttribInfoNode* number = g.pAttribInfo[15]) {
    const AttribInfoNode* level = g.pAttribInfo[16];
    raise(g, static_cast<long>(length(number->pAttribText) + (level ? length(level->pAttribText) : 0)) + 5);
  }
  if (g.puzTitleComment != nullptr) raise(g, static_cast<long>(length(g.puzTitleComment)) + 4);
}

}  // namespace qvx::conv
