// Hyphenation patterns in the format of Debian's hyphen data, read into
// letter codes, and the points they give a word (Liang's method, the parts
// of a compound one by one when the file has a level of their boundaries).
#include <algorithm>

#include "qvx/dictc/dictc.h"
#include "qvx/lexkern/lettercode.h"

namespace qvx::dictc {
namespace {

constexpr uint8_t kEdge = 0;

size_t utf8Length(unsigned char lead) { return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4; }

bool keyword(const std::string& line, const char* name, std::string& rest) {
  size_t n = std::char_traits<char>::length(name);
  if (line.compare(0, n, name) != 0 || (line.size() > n && line[n] != ' ')) return false;
  rest = line.size() > n ? line.substr(n + 1) : "";
  return true;
}

// One pattern: its letters (small codes, edges 0) and the values between.
bool parsePattern(const std::string& text, std::string& letters, std::vector<uint8_t>& values) {
  values.assign(1, 0);
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= '0' && c <= '9') {
      values.back() = static_cast<uint8_t>(c - '0');
      ++i;
      continue;
    }
    size_t n = utf8Length(c);
    if (c == '.') {
      letters += static_cast<char>(kEdge);
    } else {
      std::vector<uint8_t> codes;
      if (!toLetterCodes(text.substr(i, n), codes) || codes.size() != 1) return false;
      letters += static_cast<char>(lex::kSmallMap[codes[0]]);
    }
    values.push_back(0);
    i += n;
  }
  return !letters.empty();
}

}  // namespace

bool readHyphenPatterns(std::istream& in, HyphenPatterns& out, std::string& error) {
  out = {};
  std::string line;
  if (!std::getline(in, line)) return error = "the pattern file is empty", false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  bool latin1 = line.rfind("ISO8859-1", 0) == 0;
  if (!latin1 && line.rfind("UTF-8", 0) != 0) return error = "the first line names no known encoding", false;
  bool secondLevel = false;
  auto minimum = [](const std::string& rest) { return static_cast<uint8_t>(std::stoi(rest)); };
  for (size_t number = 2; std::getline(in, line); ++number) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    if (latin1) line = latin1ToUtf8(line);
    std::string rest;
    if (line.empty() || line[0] == '#' || line[0] == '%') continue;
    if (keyword(line, "LEFTHYPHENMIN", rest)) out.leftMin = minimum(rest);
    else if (keyword(line, "RIGHTHYPHENMIN", rest)) out.rightMin = minimum(rest);
    else if (keyword(line, "COMPOUNDLEFTHYPHENMIN", rest)) out.compoundLeftMin = minimum(rest);
    else if (keyword(line, "COMPOUNDRIGHTHYPHENMIN", rest)) out.compoundRightMin = minimum(rest);
    else if (keyword(line, "NEXTLEVEL", rest)) {
      if (secondLevel) return error = "more than two levels of patterns", false;
      secondLevel = true;
      out.boundaries.table.swap(out.table);
      out.boundaries.longest = out.longest;
      out.longest = 0;
    } else if (line.find_first_of(" /") != std::string::npos || std::isupper(static_cast<unsigned char>(line[0])))
      continue;  // other keywords and non-standard patterns
    else {
      std::string letters;
      std::vector<uint8_t> values;
      if (!parsePattern(line, letters, values)) {
        ++out.skipped;
        continue;
      }
      out.longest = std::max(out.longest, letters.size());
      out.table[letters] = values;
    }
  }
  if (out.table.empty()) return error = "the pattern file holds no patterns", false;
  return true;
}

namespace {

// The odd values of one level on a word (small letter codes, edges added):
// the points after letters `least` to length - `leastAfter`.
std::vector<uint8_t> levelPoints(const std::map<std::string, std::vector<uint8_t>>& table, size_t longest,
                                 const std::string& letters, size_t least, size_t leastAfter) {
  std::string word(1, static_cast<char>(kEdge));
  word += letters;
  word += static_cast<char>(kEdge);
  std::vector<uint8_t> values(word.size() + 1, 0);
  for (size_t i = 0; i < word.size(); ++i)
    for (size_t n = 1; n <= longest && i + n <= word.size(); ++n) {
      auto it = table.find(word.substr(i, n));
      if (it == table.end()) continue;
      for (size_t k = 0; k < it->second.size(); ++k) values[i + k] = std::max(values[i + k], it->second[k]);
    }
  // values[j] lies before word[j]; letter p of the word is word[p + 1].
  std::vector<uint8_t> points;
  for (size_t p = std::max<size_t>(least, 1); p + leastAfter <= letters.size(); ++p)
    if (values[p + 1] % 2) points.push_back(static_cast<uint8_t>(p));
  return points;
}

// A part is hyphenated as a word; inside the compound its edges keep the
// compound minimums, the word's own edges the word's.
void addPartPoints(const HyphenPatterns& patterns, const std::string& letters, size_t start, size_t end,
                   std::vector<uint8_t>& points) {
  size_t least = start == 0 ? 1 : patterns.compoundLeftMin;
  size_t leastAfter = end == letters.size() ? 1 : patterns.compoundRightMin;
  for (uint8_t p : levelPoints(patterns.table, patterns.longest, letters.substr(start, end - start), least,
                               leastAfter))
    points.push_back(static_cast<uint8_t>(start + p));
}

}  // namespace

std::vector<uint8_t> hyphenPoints(const HyphenPatterns& patterns, const std::vector<uint8_t>& codes) {
  std::string letters;
  for (uint8_t c : codes) letters += static_cast<char>(lex::kSmallMap[c]);
  std::vector<uint8_t> all;
  size_t start = 0;
  if (!patterns.boundaries.table.empty())
    for (uint8_t b : levelPoints(patterns.boundaries.table, patterns.boundaries.longest, letters, 1, 1)) {
      addPartPoints(patterns, letters, start, b, all);
      all.push_back(b);
      start = b;
    }
  addPartPoints(patterns, letters, start, letters.size(), all);
  std::vector<uint8_t> points;
  for (uint8_t p : all)
    if (p >= patterns.leftMin && p + patterns.rightMin <= codes.size()) points.push_back(p);
  return points;
}

}  // namespace qvx::dictc
