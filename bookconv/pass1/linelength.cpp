// What pass 1 finishes with: the line width the generated topics need and
// the tag statistics of debug mode.
#include <algorithm>
#include <cstring>

#include "ground/context/convmsg.h"
#include "ground/context/debugcounts.h"
#include "qvx/bif/tags.h"
#include "registries.h"
#include "ground/words/unistr.h"
#include "qvx/msgnumbers.h"

namespace qvx::conv {

namespace {

bool hasTopicOf(const Q7Global& g, int16_t type) {
  for (const TopicNode* t = g.pTopicAnchor; t != nullptr; t = t->pNextTopic)
    if (t->sTopicType == type) return true;
  return false;
}

// Only ever widens the line length, and caps it at 32767 so that it fits the 16-bit field: a width
// of 40000 is stored as 32767.
void raise(Q7Global& g, size_t width) {
  if (width > static_cast<size_t>(g.sMaxLineLen)) g.sMaxLineLen = static_cast<int16_t>(std::min<size_t>(width, 32767));
}

// Each entry is measured by itself, so the longest one decides; entries without text are passed
// over.
void raiseByList(Q7Global& g, int list, size_t extra) {
  for (const AttribInfoNode* n = g.pAttribInfo[list]; n != nullptr; n = n->pNextNode)
    if (n->pAttribText != nullptr) raise(g, std::strlen(n->pAttribText) + extra);
}

size_t firstLength(const Q7Global& g, int list) {
  const AttribInfoNode* n = g.pAttribInfo[list];
  return n != nullptr && n->pAttribText != nullptr ? std::strlen(n->pAttribText) : 0;
}

}  // namespace

// The figure and table lists count only if such a topic exists, and everything after the title
// check only if there is a title topic. All steps go through raise, so their order does not change
// the result.
void CheckLineLength(ConverterState& state) {
  Q7Global& g = state.g;
  // A negative caption length counts as 0. A longest caption of 60 characters asks for a width of
  // 64.
  if (hasTopicOf(g, kTopicFigList)) raise(g, static_cast<size_t>(std::max<int16_t>(g.sMaxFigCaptionLen, 0)) + 4);
  if (hasTopicOf(g, kTopicTList)) raise(g, static_cast<size_t>(std::max<int16_t>(g.sMaxTblCaptionLen, 0)) + 4);
  if (!hasTopicOf(g, kTopicTitle)) return;
  for (int list : {13, 11, 10, 9}) raiseByList(g, list, 4);  // TITLE, DATE, AUTHOR, ADDRESS
  // Both texts are added into one width, and only the first entry of each list is used: lengths 10
  // and 2 ask for 17. A missing level adds 0.
  if (g.pAttribInfo[15] != nullptr) raise(g, firstLength(g, 15) + firstLength(g, 16) + 5);  // DOCNUM and its LEVEL
  if (g.puzTitleComment != nullptr) raise(g, std::strlen(g.puzTitleComment) + 4);
}


void Q7PrintDebugInfo(ConverterState& state) {
  Q7Global& g = state.g;
  if (g.pDebugInfo == nullptr) return;
  // A token that is already set is reused, so the string service is opened here only when none is
  // open yet.
  if (state.lToken == 0 && Scm_Sopen(200, 437, "ephu*.tab", &state.lToken) != 0)
    q7bFail(state.sink, msgno::kStringServiceOfBookConverterCannotBeOpened, "%d", 0);
  const DebugInfo& info = *g.pDebugInfo;
  const std::string start(1, static_cast<char>(tagStartChar(g)));
  for (int tag = 0; tag < kDebugBifTags; ++tag) {
    // Tags that were not used get no message; the attribute and word loops below skip zero counts
    // the same way.
    if (info.pBIFTags[tag] == 0) continue;
    const std::string name = start + bif::bifTagName(tag);
    convTrace(state.sink, kCompDriver,
              bif::isinline(tag) ? msgno::kInlineTagWasUsedTimes : msgno::kBlockTagWasUsedTimes, "%s%d", name.c_str(),
              static_cast<int>(info.pBIFTags[tag]));
  }
  for (int a = 0; a < kDebugAttributes; ++a)
    if (info.pAttribute[a] != 0)
      convTrace(state.sink, kCompDriver, msgno::kAttributeWasUsedTimes, "%s%d", bif::bifAttrName(a),
                static_cast<int>(info.pAttribute[a]));
  // Bounded by the counter table and by the vocabulary, since the word's text is taken from the
  // latter.
  for (int w = 0; w < kDebugP2Words && w < state.uni.sNumP2Verb; ++w)
    if (info.pP2Verb[w] != 0)
      convTrace(state.sink, kCompDriver, msgno::kInterchangeRecordWordWasUsedTimes, "%s%d", state.uni.ppuzUP2Verb[w],
                static_cast<int>(info.pP2Verb[w]));
  // Clearing the pointer also makes a second call return without tracing the counts again.
  g.pDebugInfo = nullptr;  // the tables stay in the run pool until the run ends
}

}  // namespace qvx::conv
