// The search as the reader shows it: the base forms a word is searched by,
// and each topic that holds a form of it with the lines that hold one, the
// form found marked.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "topics.h"

namespace qvx::bookread {

struct TopicFound {
  uint32_t topic;
  std::vector<std::string> lines;  // UTF-8, each found form between the marks
};

struct SearchResult {
  std::vector<std::string> baseForms;  // UTF-8; empty when the book lacks the word
  std::vector<TopicFound> topics;
};

SearchResult search(const Book& book, const std::vector<Topic>& topics, const Text& word,
                    const std::string& open, const std::string& close);

}  // namespace qvx::bookread
