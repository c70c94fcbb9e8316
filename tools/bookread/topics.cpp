// Topics, their text and the search by base form.
#include "topics.h"

#include <algorithm>
#include <set>

namespace qvx::bookread {

namespace {
// "ST" in EBCDIC, and the blank.
const Text kTitleMark = "\xE2\xE3";
namespace topics { constexpr char kBlank = 0x40; }

// Skips the two mark bytes and the blanks after them. A line shorter than two bytes, or with
// nothing but blanks after the mark, gives an empty text.
Text afterMark(const Text& line) {
  size_t at = line.find_first_not_of(topics::kBlank, 2);
  return at == Text::npos ? Text() : line.substr(at);
}
}  // namespace

std::vector<Topic> topicsOf(const Book& book) {
  std::vector<Topic> topics;
  const auto& starts = book.topics();
  // Records are numbered from 1, so the last topic, which has no next start to bound it, ends at
  // records + 1.
  const uint16_t records = static_cast<uint16_t>(book.records().size());
  for (size_t i = 0; i < starts.size(); ++i) {
    Topic topic{static_cast<uint32_t>(i + 1), starts[i],
                static_cast<uint16_t>(i + 1 < starts.size() ? starts[i + 1] : records + 1), {}};
    std::vector<Text> lines = topicText(book, topic);
    // The heading line stands in as title until a marked line is found. The first marked line
    // wins, and a topic without lines keeps an empty title.
    if (!lines.empty()) topic.title = afterMark(lines.front());
    for (const Text& line : lines)
      if (line.compare(0, 2, kTitleMark) == 0) {
        topic.title = afterMark(line);
        break;
      }
    topics.push_back(topic);
  }
  return topics;
}

std::vector<Text> topicText(const Book& book, const Topic& topic) {
  std::vector<Text> lines;
  // The range is half-open and also held to the records the book has. Record r lies at index r -
  // 1.
  for (uint32_t r = topic.firstRecord; r < topic.endRecord && r <= book.records().size(); ++r)
    for (const Line& line : book.records()[r - 1]) lines.push_back(renderLine(book, line));
  return lines;
}

std::vector<uint32_t> countedAs(const Book& book, const Text& word) {
  int64_t index = book.find(word);
  if (index < 0) return {};
  std::vector<uint32_t> targets = book.lemmasOf(static_cast<uint32_t>(index));
  // A word without base forms counts for itself, so a word the book holds never gives an empty
  // answer.
  if (targets.empty()) targets.push_back(static_cast<uint32_t>(index));
  return targets;
}

std::vector<uint16_t> recordsOf(const Book& book, const Text& word) {
  std::vector<uint32_t> targets = countedAs(book, word);
  // The set merges records that several base forms share and sorts them: {2, 4} and {4, 7} give 2,
  // 4, 7.
  std::set<uint16_t> records;
  for (uint32_t target : targets) {
    auto it = book.xref().find(target);
    if (it != book.xref().end()) records.insert(it->second.begin(), it->second.end());
  }
  return {records.begin(), records.end()};
}

std::vector<uint32_t> topicsHolding(const std::vector<Topic>& topics,
                                    const std::vector<uint16_t>& records) {
  // A topic is entered once however many of the records it holds, and the numbers keep the order
  // of the topics.
  std::vector<uint32_t> out;
  for (const Topic& topic : topics)
    if (std::any_of(records.begin(), records.end(),
                    [&](uint16_t r) { return r >= topic.firstRecord && r < topic.endRecord; }))
      out.push_back(topic.number);
  return out;
}

}  // namespace qvx::bookread
