// The reader of a thesaurus in the mythes data format: an encoding line,
// then per head word "word|n" and n lines "(pos)|synonym|...". Relations
// that are no synonyms (generic, related, similar terms, antonyms) are left
// out, and qualifiers in parentheses are dropped from the rest.
#include <iconv.h>

#include <cstdlib>
#include <string>

#include "qvx/dictc/dictc.h"

namespace qvx::dictc {
namespace {

// Items marked with these stand for another word than a synonym.
const char* const kRelations[] = {"(generic term)", "(related term)", "(similar term)", "(antonym)",
                                  "(Oberbegriff)", "(Unterbegriff)", "(Antonym)", "(Gegenwort)"};

std::string toUtf8(const std::string& encoding, const std::string& text, bool& ok) {
  ok = true;
  if (encoding == "UTF-8" || encoding == "utf-8") return text;
  iconv_t cd = iconv_open("UTF-8", encoding.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return ok = false, std::string();
  std::string in = text, out(text.size() * 4 + 4, '\0');
  char* ip = in.data();
  char* op = out.data();
  size_t il = in.size(), ol = out.size();
  ok = iconv(cd, &ip, &il, &op, &ol) != static_cast<size_t>(-1);
  iconv_close(cd);
  out.resize(out.size() - ol);
  return out;
}

std::vector<std::string> split(const std::string& line) {
  std::vector<std::string> fields;
  size_t from = 0;
  for (size_t bar; (bar = line.find('|', from)) != std::string::npos; from = bar + 1)
    fields.push_back(line.substr(from, bar - from));
  fields.push_back(line.substr(from));
  return fields;
}

uint8_t posCode(std::string label) {
  if (label.size() >= 2 && label.front() == '(' && label.back() == ')') label = label.substr(1, label.size() - 2);
  if (label == "noun") return 1;
  if (label == "verb") return 2;
  if (label == "adj") return 3;
  if (label == "adv") return 4;
  return 5;
}

// The synonym an item gives, or empty: qualifiers dropped, blanks single.
std::string cleanItem(const std::string& item) {
  for (const char* r : kRelations)
    if (item.find(r) != std::string::npos) return {};
  std::string text;
  int depth = 0;
  for (char c : item) {
    if (c == '(') ++depth;
    else if (c == ')' && depth) --depth;
    else if (!depth) text += c;
  }
  std::string out;
  for (char c : text) {
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

bool getLine(std::istream& in, std::string& line) {
  if (!std::getline(in, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

}  // namespace

bool readThesaurus(std::istream& in, std::vector<ThesaurusEntry>& out, ThesaurusCounts& counts,
                   std::string& error) {
  std::string encoding, line;
  if (!getLine(in, encoding) || encoding.empty()) return error = "thesaurus: no encoding line", false;
  bool ok = true;
  toUtf8(encoding, "", ok);
  if (!ok) return error = "thesaurus: unknown encoding \"" + encoding + "\"", false;
  for (size_t number = 1; getLine(in, line);) {
    ++number;
    std::vector<std::string> head = split(toUtf8(encoding, line, ok));
    char* end = nullptr;
    unsigned long senses = head.size() == 2 ? std::strtoul(head[1].c_str(), &end, 10) : 0;
    if (!ok || head.size() != 2 || !end || *end || senses == 0)
      return error = "thesaurus line " + std::to_string(number) + ": not \"word|count\"", false;
    // A head line without a word names nothing to look up: its senses are
    // read over.
    ThesaurusEntry entry{head[0], {}};
    for (unsigned long k = 0; k < senses; ++k, ++number) {
      if (!getLine(in, line)) return error = "thesaurus: \"" + head[0] + "\" lacks senses", false;
      std::vector<std::string> fields = split(toUtf8(encoding, line, ok));
      SynonymGroup group{posCode(fields[0]), {}};
      for (size_t f = 1; f < fields.size(); ++f) {
        std::string synonym = cleanItem(fields[f]);
        if (synonym.empty()) ++counts.synonymsLeftOut;
        else group.synonyms.push_back(synonym);
      }
      if (!group.synonyms.empty()) entry.groups.push_back(std::move(group));
    }
    if (entry.head.empty()) {
      ++counts.headsSkipped;
      continue;
    }
    ++counts.heads;
    out.push_back(std::move(entry));
  }
  return true;
}

}  // namespace qvx::dictc
