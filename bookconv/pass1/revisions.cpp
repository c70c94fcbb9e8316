// Revisions of the book, the active ones, and the topics each one touches.
#include <strings.h>

#include <string>

#include "registries.h"

namespace qvx::conv {

namespace {

// Records revisions, which of them are active and the topics they touch, and also index spots and
// captions. Revisions, topics and captions are appended, while activations and spots go on the
// front, so the caller must store each returned head. An activation points at the revision's own
// node, so it shares that revision's topic list. Identifiers match ignoring case, but only over
// their full length.
bool sameId(const char* registered, const char* id, int length) {
  return registered != nullptr && std::string(registered).size() == static_cast<size_t>(length) &&
         strncasecmp(registered, id, static_cast<size_t>(length)) == 0;
}

}  // namespace

RevInfoNode* AddRevInfoTree(RunPool& pool, RevInfoNode* list, const char* id, int idLength, const char* chars,
                            int charLength, const char* desc, int descLength) {
  auto* node = pool.make<RevInfoNode>();
  node->puzRevID = pool.copy(id, static_cast<size_t>(idLength));
  // Only the first character is kept, so "ABC" stores "A"; a length of 0 stores empty text.
  node->puzRevChar = pool.copy(chars, charLength > 0 ? 1u : 0u);
  node->puzRevDesc = pool.copy(desc != nullptr ? desc : "", desc != nullptr ? static_cast<size_t>(descLength) : 0u);
  if (list == nullptr) return node;
  RevInfoNode* last = list;
  while (last->pNextNode != nullptr) last = last->pNextNode;
  last->pNextNode = node;
  return list;
}

ActiveRevNode* AddActiveRevTree(RunPool& pool, ActiveRevNode* active, const char* id, int length,
                                RevInfoNode* revisions) {
  // The search runs oldest first, so of two revisions with one identifier the earlier is
  // activated. Activating a revision twice gives two nodes.
  for (RevInfoNode* r = revisions; r != nullptr; r = r->pNextNode)
    if (sameId(r->puzRevID, id, length)) return pool.make<ActiveRevNode>(ActiveRevNode{active, r});
  return active;
}

ActiveRevNode* DelActiveRevTree(ActiveRevNode* active, const char* id, int length) {
  // Only one activation goes, so a revision activated twice needs two ends. An unknown identifier
  // leaves the list as it was.
  for (ActiveRevNode** at = &active; *at != nullptr; at = &(*at)->pNextNode)
    if (sameId((*at)->pRevInfoNode->puzRevID, id, length)) {
      *at = (*at)->pNextNode;
      break;
    }
  return active;
}

RevTopicNode* AddRevTopicTree(RunPool& pool, RevTopicNode* list, int16_t topicNum) {
  RevTopicNode* last = list;
  while (last != nullptr && last->pNextNode != nullptr) last = last->pNextNode;
  // Only the last entry is compared: topics 4, 4, 5, 4 are stored as 4, 5, 4.
  if (last != nullptr && last->sTopicNum == topicNum) return list;
  auto* node = pool.make<RevTopicNode>(RevTopicNode{nullptr, topicNum});
  if (last == nullptr) return node;
  last->pNextNode = node;
  return list;
}

ISpotNode* AddISpotTree(RunPool& pool, ISpotNode* list, const char* realId, const char* mappedId,
                        const char* lastHdr, const char* lastTbl, const char* lastFig, const char* lastFtn) {
  auto copy = [&pool](const char* text) { return text != nullptr ? pool.copy(text) : nullptr; };
  auto* node = pool.make<ISpotNode>();
  node->pNextNode = list;
  // Pass 2 passes over spots without a real identifier when it looks for a target.
  if (realId != nullptr) {
    node->puzSptRealId = copy(realId);
    node->puzSptMappedId = copy(mappedId);
  }
  // A null stays null, which tells pass 2 that no such element came before and makes it use the
  // spot itself.
  node->puzLastHdrId = copy(lastHdr);
  node->puzLastTblId = copy(lastTbl);
  node->puzLastFigId = copy(lastFig);
  node->puzLastFtnId = copy(lastFtn);
  return node;
}

CaptionNode* AddFigTree(RunPool& pool, CaptionNode* list, const char* id, const char* text) {
  // Null texts become empty ones, so readers of captions need no null test.
  auto* node = pool.make<CaptionNode>(CaptionNode{nullptr, pool.copy(id != nullptr ? id : ""),
                                                  pool.copy(text != nullptr ? text : "")});
  if (list == nullptr) return node;
  CaptionNode* last = list;
  while (last->pNextNode != nullptr) last = last->pNextNode;
  last->pNextNode = node;
  return list;
}

}  // namespace qvx::conv
