// Opening a topic: its place in the topic tree, identifier, number prefix,
// key and text, and the "chdlevel " record pass 2 builds the topic at.
#include <cstring>
#include <string>

#include "ground/context/convmsg.h"
#include "footnotes.h"
#include "index/index.h"
#include "nlv.h"
#include "workfiles/recordline.h"
#include "registries.h"
#include "topics.h"
#include "qvx/msgnumbers.h"

namespace qvx::conv {

namespace {

std::string withoutBlanks(std::string text) {
  std::erase(text, ' ');
  return text;
}

const char* firstText(const Q7Global& g, int list) {
  const AttribInfoNode* node = g.pAttribInfo[list];
  return node != nullptr && node->pAttribText != nullptr ? node->pAttribText : nullptr;
}

// The section heading a topic of type shows as its prefix: the book's own
// text when it gave one, else the language's.
void sectionPrefix(TopicNode& topic, ConverterState& state) {
  static const struct {
    int16_t type;
    int list;      // header list with the book's own heading, -1: none
    int16_t kind;  // language heading (block tag index or topic type)
    bool section;  // kind is a block tag index
  } kSections[] = {{kTopicAbstract, -1, blk::kAbstract, true},  {kTopicGlossary, -1, blk::kGlossary, true},
                   {kTopicSynopsis, -1, blk::kSynopsis, true},  {kTopicPreface, -1, blk::kPreface, true},
                   {kTopicAppendix, -1, blk::kAppendix, true},  {kTopicFigList, 5, kTopicFigList, false},
                   {kTopicTList, 6, kTopicTList, false},        {kTopicToc, 4, kTopicToc, false},
                   {kTopicFront, 3, kTopicFront, false},        {kTopicIndex, 7, kTopicIndex, false}};
  if (topic.sTopicType == kTopicTitle) {
    const char* own = firstText(state.g, 19);
    topic.puzTopicPrefix = state.pool.copy(own != nullptr ? own : titlePageNLVString(state).c_str());
    return;
  }
  for (const auto& s : kSections) {
    if (s.type != topic.sTopicType) continue;
    if (const char* own = s.list >= 0 ? firstText(state.g, s.list) : nullptr) {
      topic.puzTopicPrefix = state.pool.copy(own);
    } else if (s.section) {
      GetNLVString(topic, state, s.kind);
    } else {
      GetBifdocNLVString(topic, state, s.kind);
    }
  }
  if (topic.puzTopicPrefix == nullptr) topic.puzTopicPrefix = state.pool.copy("");
}

// Front-matter topics that pass 1 forces all share one heading; each after
// the first gets a number so that no two topics share a key.
std::string frontMatterKey(ConverterState& state, const std::string& base) {
  std::string key = base;
  for (int n = 2; !topicsWithKey(state, key).empty(); ++n) key = base + " " + std::to_string(n);
  return key;
}

// Places node after the current topic by its level; returns its sibling
// before it (null for a first child).
TopicNode* place(TopicNode& node, TopicNode& current, int16_t level) {
  const int16_t type = current.sTopicType;
  const bool listTopic = type == kTopicIndex || type == kTopicToc || type == kTopicFigList || type == kTopicTList;
  if (level > current.sTopicLevel && !listTopic) {
    node.pParent = &current;
    return nullptr;
  }
  TopicNode* sibling = &current;
  if (level != current.sTopicLevel)
    while (sibling->pParent != nullptr && level <= sibling->pParent->sTopicLevel) sibling = sibling->pParent;
  node.pParent = sibling->pParent;
  node.pBackward = sibling;
  sibling->pForward = &node;
  return sibling;
}

int16_t depthOf(const TopicNode& node) {
  if (node.sTopicType == kTopicIndex || node.sTopicType == kTopicGlossary) return 0;
  int16_t depth = 0;
  for (const TopicNode* p = node.pParent; p != nullptr && depth < 10; p = p->pParent) ++depth;
  return depth;
}

void assignIdentifier(TopicNode& node, ConverterState& state, const char* line, const AttribLists& lists) {
  Q7Global& g = state.g;
  bool hasId = false;
  const std::string id = attribValue(line, lists, attr::kId, &hasId);
  if (hasId) {
    g.pIDAnchor = AddIDTree(state, g.pIDAnchor, id.data(), static_cast<int>(id.size()), "HDR");
    node.puzTopicID = g.pIDAnchor->pMappedID;
  } else {
    node.puzTopicID = state.pool.copy(("HDRUNIQ" + std::to_string(g.sAutoHdrNum++)).c_str());
  }
  g.puzLastHdrId = state.pool.copy(node.puzTopicID);
}

// Numbers the node and makes its prefix and key.
void numberTopic(TopicNode& node, ConverterState& state, TopicNode* sibling, const std::string* number) {
  const bool counted = node.sTopicType == kTopicHeading && number == nullptr;
  if (counted) {
    node.sSubTopicNum = static_cast<int16_t>(sibling != nullptr ? sibling->sSubTopicNum + 1 : 1);
    std::string prefix;
    if (node.pParent != nullptr) {
      prefix = node.pParent->puzTopicPrefix;
      if (prefix.empty() || prefix.back() != '.') prefix += '.';
    }
    prefix += std::to_string(node.sSubTopicNum);
    node.puzTopicPrefix = state.pool.copy(prefix.c_str());
    const std::string keySource = node.pParent == nullptr ? prefix + ".0" : prefix;
    node.puzTopicKey = state.pool.copy(ParseTopicText(keySource, state).c_str());
    return;
  }
  node.sSubTopicNum = sibling != nullptr ? sibling->sSubTopicNum : 0;
  if (number != nullptr) {
    node.puzTopicPrefix = state.pool.copy(number->c_str());
  } else {
    sectionPrefix(node, state);
  }
  std::string key = node.sTopicType == kTopicFront ? frontMatterKey(state, topicTextOf(node.puzTopicPrefix, state.g))
                                                   : ParseTopicText(node.puzTopicPrefix, state);
  node.puzTopicKey = state.pool.copy(key.c_str());
}

// The heading's text, cut so that the longest record built from it (a
// contents entry with the key) fits the interchange file's record length.
std::string fittedText(const MessageSink& sink, std::string text, const std::string& key) {
  const long room = kIntRecordLimit - kHeadingRecordOverhead - static_cast<long>(key.size());
  if (static_cast<long>(text.size()) <= room) return text;
  convMessage(sink, kCompDriver, msgno::kHeadingOrTitlePageTextIsTooLong, "%s", text.substr(0, 40).c_str());
  text.resize(static_cast<size_t>(room > 0 ? room : 0));
  return text;
}

std::string headingText(ConverterState& state, const TopicNode& node, const char* line, int16_t tagEnd) {
  std::string source;
  if (node.sTopicType == kTopicFront) {
    OutBifdocNLVString(source, state, 12);
  } else if (tagEnd >= 0 && static_cast<size_t>(tagEnd) <= std::strlen(line)) {
    source = line + tagEnd;
  }
  return fittedText(state.sink, ParseTopicText(source, state), node.puzTopicKey);
}

}  // namespace

TopicNode* NewTopic(ConverterState& state, const char* line, int16_t tagEnd, const AttribLists& lists, int16_t level,
                    int16_t type, int16_t tagName, FILE* out) {
  Q7Global& g = state.g;
  WriteFootNotes(state);
  if (out == nullptr) out = state.io.fhOutFile;  // the footnotes may have given the output back
  if (g.pTempLines != nullptr && g.pTempLines->pTempLine2 != nullptr) g.pTempLines->pTempLine2[0] = '\0';
  g.usOffset = 0;
  g.usFLOffset = 0;
  g.bFirstLine = 1;

  auto* node = state.pool.make<TopicNode>();
  node->sTopicType = type;
  assignIdentifier(*node, state, line, lists);

  bool hasNumber = false;
  const std::string number = withoutBlanks(attribValue(line, lists, attr::kNumber, &hasNumber));
  TopicNode* sibling = nullptr;
  if (g.pCurrentTopic != nullptr) {
    g.pCurrentTopic->sNumLines = static_cast<int16_t>(g.usLinesInTopic);
    sibling = place(*node, *g.pCurrentTopic, level);
  }
  numberTopic(*node, state, sibling, hasNumber ? &number : nullptr);

  node->sTopicLevel = level;
  node->sTopicNum = static_cast<int16_t>(++g.usTopicCount);
  const std::string text = headingText(state, *node, line, tagEnd);
  node->puzTopicText = state.pool.copy(text.c_str());
  const size_t keyLength = std::strlen(node->puzTopicKey);
  if (static_cast<long>(keyLength + text.size()) > g.sMaxLineLen)
    g.sMaxLineLen = static_cast<int16_t>(keyLength + 1 + text.size());

  node->sNumLines = 0;
  g.usLinesInTopic = 0;
  g.pTopicAnchor = AddTopicTree(state.topicKeys, g.pTopicAnchor, node);
  node->sActualTopicLevel = depthOf(*node);
  if (hasNumber) CheckTopicNum(*node);
  g.pCurrentTopic = node;
  g.bForceTopic = type == kTopicFigList || type == kTopicTList || type == kTopicToc || type == kTopicTitle;

  std::string record = "chdlevel ";
  if (type != kTopicFront && tagName >= 0 && tagName < state.uni.sNumNILVerb)
    record += std::string(":") + state.uni.ppuzUNILVerb[tagName];
  PutLine(state, record.c_str(), static_cast<int>(record.size()), out);
  // A front-matter topic's heading is the language's, not the line's.
  if (type != kTopicFront && tagEnd >= 0 && static_cast<size_t>(tagEnd) <= std::strlen(line))
    ParseTopicIndex(line + tagEnd, node, state, out);
  return node;
}

}  // namespace qvx::conv
