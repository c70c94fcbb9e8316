// Hyphenation patterns in the format of Debian's hyphen data, read into
// letter codes, and the points they give a word (Liang's method).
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
  for (size_t number = 2; std::getline(in, line); ++number) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    if (latin1) line = latin1ToUtf8(line);
    std::string rest;
    if (line.empty() || line[0] == '#' || line[0] == '%') continue;
    if (keyword(line, "LEFTHYPHENMIN", rest)) out.leftMin = static_cast<uint8_t>(std::stoi(rest));
    else if (keyword(line, "RIGHTHYPHENMIN", rest)) out.rightMin = static_cast<uint8_t>(std::stoi(rest));
    else if (keyword(line, "NEXTLEVEL", rest)) out.table.clear(), out.longest = 0;
    else if (line.find_first_of(" /") != std::string::npos || std::isupper(static_cast<unsigned char>(line[0])))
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

std::vector<uint8_t> hyphenPoints(const HyphenPatterns& patterns, const std::vector<uint8_t>& codes) {
  std::string word(1, static_cast<char>(kEdge));
  for (uint8_t c : codes) word += static_cast<char>(lex::kSmallMap[c]);
  word += static_cast<char>(kEdge);
  std::vector<uint8_t> values(word.size() + 1, 0);
  for (size_t i = 0; i < word.size(); ++i)
    for (size_t n = 1; n <= patterns.longest && i + n <= word.size(); ++n) {
      auto it = patterns.table.find(word.substr(i, n));
      if (it == patterns.table.end()) continue;
      for (size_t k = 0; k < it->second.size(); ++k) values[i + k] = std::max(values[i + k], it->second[k]);
    }
  // values[j] lies before word[j]; letter p of the word is word[p + 1].
  std::vector<uint8_t> points;
  for (size_t p = patterns.leftMin; p + patterns.rightMin <= codes.size(); ++p)
    if (p > 0 && values[p + 1] % 2) points.push_back(static_cast<uint8_t>(p));
  return points;
}

}  // namespace qvx::dictc
