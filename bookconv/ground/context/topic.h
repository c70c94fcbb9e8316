// A topic of the book: opened by a heading or a section tag in pass 1,
// written with its records in pass 2. The topic list runs from
// Q7Global::pTopicAnchor in book order.
#pragma once
#include <cstdint>
#include <vector>

#include "textindex.h"

namespace qvx::conv {

struct TopicNode {
  TopicNode* pNextTopic;  // next topic in book order
  TopicNode* pForward;    // next sibling
  TopicNode* pBackward;   // previous sibling
  TopicNode* pParent;
  int16_t sTopicLevel;        // level given by the tag
  int16_t sActualTopicLevel;  // depth in the tree
  int16_t sTopicNum;          // 1-based number in book order
  int16_t sSubTopicNum;       // number among its siblings
  int16_t sNumLines;          // lines of the topic
  int16_t sTopicType;         // TopicType
  char* puzTopicKey;
  char* puzTopicPrefix;
  char* puzTopicText;
  char* puzTopicID;
};

// The topic list's last node and its topics by key (folded to lower case,
// in book order), so that opening a topic costs the same however many came
// before it. It follows Q7Global::pTopicAnchor: a new anchor starts it
// again, topics linked on by others are taken in when it is next used.
struct TopicKeyIndex {
  const TopicNode* anchor = nullptr;
  TopicNode* tail = nullptr;
  // keys: the topics' own keys, compared as strcasecmp compares them
  TextIndex<Fold::kCase, std::vector<const TopicNode*>> byKey;
};

// Topic kinds.
enum TopicType : int16_t {
  kTopicHeading = 0,
  kTopicAbstract = 1,
  kTopicGlossary = 2,
  kTopicSynopsis = 3,
  kTopicPreface = 4,
  kTopicAppendix = 5,
  kTopicFigList = 6,
  kTopicTList = 7,
  kTopicToc = 8,
  kTopicFront = 9,
  kTopicTitle = 10,
  kTopicIndex = 11,
};

}  // namespace qvx::conv
