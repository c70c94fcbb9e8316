// Topics of pass 1: opening a topic at a heading or section tag (its place
// in the tree, number prefix, key and text), and the topic-text reader.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "attrib.h"
#include "ground/context/convstate.h"

namespace qvx::conv {

// The longest records built from a heading ("ctoce " with two levels, the
// key and the text) hold this much besides the key and the text.
inline constexpr int kHeadingRecordOverhead = 12;

// The heading text without its tags: index tags I1 to I3 drop the text up to
// their end tag, the literal tag start ("<<>") stays as one character. A
// topic whose key equals the result (ignoring case) gets message 5364.
std::string ParseTopicText(const std::string& heading, ConverterState& state);
// The topics whose key equals key, ignoring case, in book order.
const std::vector<const TopicNode*>& topicsWithKey(ConverterState& state, const std::string& key);
// The same without the comparison with the keys.
std::string topicTextOf(const std::string& heading, const Q7Global& g);

// Raises the topic's sub-number to the number its prefix gives at the
// topic's depth.
void CheckTopicNum(TopicNode& topic);

// Links node behind the last topic of the list from anchor; returns the
// list's anchor. The index finds the last topic and takes in node's key.
TopicNode* AddTopicTree(TopicKeyIndex& index, TopicNode* anchor, TopicNode* node);

// Opens a topic of type at level for the tag that ends at tagEnd in line;
// tagName is the index of the block tag name the "chdlevel " record carries.
// The records go to out (null: the pass's output after the footnotes); the
// heading's index entries are entered for the new topic.
TopicNode* NewTopic(ConverterState& state, const char* line, int16_t tagEnd, const AttribLists& lists, int16_t level,
                    int16_t type, int16_t tagName, FILE* out);

}  // namespace qvx::conv
