// Reading a heading into topic text, and the topic numbers a prefix gives.
#include <cctype>
#include <cstring>

#include "ground/context/convmsg.h"
#include "qvx/bif/tags.h"
#include "topics.h"
#include "qvx/msgnumbers.h"

namespace qvx::conv {

namespace {

bool startsIndexSkip(int16_t code) { return code == bif::TAG_I1 || code == bif::TAG_I2 || code == bif::TAG_I3; }
bool endsIndexSkip(int16_t code) {
  return code == bif::TAG_E_I1 || code == bif::TAG_E_I2 || code == bif::TAG_E_I3;
}

void indexTopic(TopicKeyIndex& index, TopicNode* node) {
  if (node->puzTopicKey != nullptr) index.byKey[node->puzTopicKey].push_back(node);
  index.tail = node;
}

// Brings the index up to the list from anchor: a list it did not see start
// is read again from its anchor, topics linked on behind its tail are added.
void syncTopicIndex(TopicKeyIndex& index, TopicNode* anchor) {
  if (anchor != index.anchor || anchor == nullptr) {
    index = TopicKeyIndex{};
    index.anchor = anchor;
  }
  for (TopicNode* t = index.tail != nullptr ? index.tail->pNextTopic : anchor; t != nullptr; t = t->pNextTopic)
    indexTopic(index, t);
}

}  // namespace

std::string topicTextOf(const std::string& heading, const Q7Global& g) {
  const unsigned char start = tagStartChar(g);
  const unsigned char end = tagEndChar(g);
  std::string out;
  bool skipping = false;
  const auto* at = reinterpret_cast<const unsigned char*>(heading.c_str());
  while (*at != '\0') {
    if (*at != start) {
      if (!skipping) out += static_cast<char>(*at);
      ++at;
      continue;
    }
    const int16_t code = bif::isBIFTag(at, start, end);
    if (code == bif::TOK_TEXT) {  // no tag: the character stays text
      if (!skipping) out += static_cast<char>(*at);
      ++at;
    } else if (code == bif::TAG_LT) {
      if (!skipping) out += static_cast<char>(start);
    } else if (startsIndexSkip(code)) {
      skipping = true;
    } else if (endsIndexSkip(code)) {
      skipping = false;
    }
  }
  return out;
}

std::string ParseTopicText(const std::string& heading, ConverterState& state) {
  std::string out = topicTextOf(heading, state.g);
  for (const TopicNode* t : topicsWithKey(state, out))
    convMessage(state.sink, kCompDriver, msgno::kTopicsHeadingEqualsKeyOfAnotherTopic, "%s", t->puzTopicKey);
  return out;
}

const std::vector<const TopicNode*>& topicsWithKey(ConverterState& state, const std::string& key) {
  static const std::vector<const TopicNode*> kNone;
  TopicKeyIndex& index = state.topicKeys;
  syncTopicIndex(index, state.g.pTopicAnchor);
  // The key to its first zero byte, as the topics' keys are stored.
  const std::vector<const TopicNode*>* found = index.byKey.find(key.c_str());
  return found != nullptr ? *found : kNone;
}

void CheckTopicNum(TopicNode& topic) {
  const char* at = topic.puzTopicPrefix;
  if (at == nullptr) return;
  for (int dots = 0; dots < topic.sActualTopicLevel; ++dots) {
    at = std::strchr(at, '.');
    if (at == nullptr) return;  // too few parts: nothing to check
    ++at;
  }
  long number = 0;
  while (std::isdigit(static_cast<unsigned char>(*at)) && number < 32767) number = number * 10 + (*at++ - '0');
  if (*at != '.' && *at != '\0') number = 0;
  if (number > topic.sSubTopicNum) topic.sSubTopicNum = static_cast<int16_t>(number);
}

TopicNode* AddTopicTree(TopicKeyIndex& index, TopicNode* anchor, TopicNode* node) {
  node->pNextTopic = nullptr;
  syncTopicIndex(index, anchor);
  if (anchor == nullptr) {
    index.anchor = anchor = node;
  } else {
    index.tail->pNextTopic = node;
  }
  indexTopic(index, node);
  return anchor;
}

}  // namespace qvx::conv
