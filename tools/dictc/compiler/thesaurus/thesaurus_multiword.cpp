// Reads the head words of several words from a thesaurus data file, for
// the multi-word section.
#include <cctype>
#include <string>

#include "qvx/dictc/dictc.h"
#include "thesaurus_text.h"

namespace qvx::dictc {
namespace {

bool hasCapital(const std::string& s) {
  for (unsigned char c : s)
    if (std::isupper(c)) return true;
  return false;
}

// "word|count" with a count of digits: the head word, else empty.
std::string headWord(const std::string& line) {
  size_t bar = line.rfind('|');
  if (bar == std::string::npos || bar == 0 || bar + 1 >= line.size() || line[0] == '(') return {};
  for (size_t i = bar + 1; i < line.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(line[i]))) return {};
  return line.substr(0, bar);
}

}  // namespace

bool readThesaurusMultiWords(std::istream& in, std::vector<MultiWordEntry>& out, size_t& skipped,
                             std::string& error) {
  ThesaurusText text(in);
  std::string encoding;
  if (!text.open(encoding)) return error = "the thesaurus is empty", false;
  bool latin1 = encoding == "ISO8859-1" || encoding == "ISO-8859-1";
  if (!latin1 && encoding != "UTF-8") return error = "unknown thesaurus encoding \"" + encoding + "\"", false;
  skipped = 0;
  bool converted = true;
  for (std::string line; text.next(line, converted);) {
    std::string word = headWord(line);
    // Only head words of several words, with single blanks between them.
    if (word.find(' ') == std::string::npos) continue;
    std::vector<uint8_t> probe;
    bool plain = word.front() != ' ' && word.back() != ' ' && word.find("  ") == std::string::npos;
    bool coded = true;
    for (size_t start = 0, end; plain && coded && start <= word.size(); start = end + 1) {
      end = word.find(' ', start);
      if (end == std::string::npos) end = word.size();
      coded = toLetterCodes(word.substr(start, end - start), probe);
    }
    if (!plain || !coded || word.size() > 255) {
      ++skipped;
      continue;
    }
    out.push_back({word, hasCapital(word) ? uint8_t{0} : uint8_t{1}});
  }
  return true;
}

}  // namespace qvx::dictc
