// Finds the topics and lines that hold a form of a word, through the same
// base forms that the cross-reference data counts.
#include "search.h"

#include <algorithm>

namespace qvx::bookread {

namespace {
namespace search { constexpr unsigned char kBlank = 0x40, kS = 0xE2, kT = 0xE3, kI = 0xC9; }

// Lines the cross-reference data counts: text, and records that begin with
// "S" or "s"; of these the reader shows text lines, titles and index entries.
bool shown(const Text& line) {
  if (line.empty()) return false;
  unsigned char first = static_cast<unsigned char>(line[0]);
  if (first == search::kBlank) return true;
  if (first != search::kS || line.size() < 3) return false;
  unsigned char second = static_cast<unsigned char>(line[1]);
  return (second == search::kT || second == search::kI) && static_cast<unsigned char>(line[2]) == search::kBlank;
}

bool countsFor(const Book& book, uint32_t index, const std::vector<uint32_t>& targets) {
  for (uint32_t base : countedAs(book, book.wordText(index)))
    if (std::find(targets.begin(), targets.end(), base) != targets.end()) return true;
  return false;
}

// The line as UTF-8 with the found words marked; empty when none is found.
std::string marked(const Book& book, const Line& line, const std::vector<uint32_t>& targets,
                   const std::string& open, const std::string& close) {
  std::vector<WordSpan> spans;
  Text text = renderLine(book, line, spans);
  if (!shown(text)) return {};
  std::string out;
  size_t at = 0;
  bool found = false;
  for (const WordSpan& span : spans) {
    if (!countsFor(book, span.index, targets)) continue;
    out += toUtf8(text.substr(at, span.begin - at)) + open +
           toUtf8(text.substr(span.begin, span.end - span.begin)) + close;
    at = span.end;
    found = true;
  }
  if (!found) return {};
  out += toUtf8(text.substr(at));
  // A title or an index entry says what it is in place of its record word.
  if (static_cast<unsigned char>(text[0]) == search::kS) {
    const char* kind = static_cast<unsigned char>(text[1]) == search::kT ? "Title: " : "Index entry: ";
    return kind + out.substr(std::min(out.find_first_not_of(' ', 2), out.size()));
  }
  return out.substr(std::min(out.find_first_not_of(' '), out.size()));
}
}  // namespace

SearchResult search(const Book& book, const std::vector<Topic>& topics, const Text& word,
                    const std::string& open, const std::string& close) {
  SearchResult result;
  std::vector<uint32_t> targets = countedAs(book, word);
  for (uint32_t base : targets) result.baseForms.push_back(toUtf8(book.wordText(base)));
  if (targets.empty()) return result;
  for (uint32_t number : topicsHolding(topics, recordsOf(book, word))) {
    const Topic& topic = topics[number - 1];
    TopicFound found{number, {}};
    for (uint32_t r = topic.firstRecord; r < topic.endRecord && r <= book.records().size(); ++r)
      for (const Line& line : book.records()[r - 1]) {
        std::string text = marked(book, line, targets, open, close);
        if (!text.empty()) found.lines.push_back(text);
      }
    result.topics.push_back(found);
  }
  return result;
}

}  // namespace qvx::bookread
