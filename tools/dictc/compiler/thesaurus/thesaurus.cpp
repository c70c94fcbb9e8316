// The reader of a thesaurus in the mythes data format: an encoding line,
// then per head word "word|n" and n lines "(pos)|synonym|...". Relations
// that are no synonyms (generic, related, similar terms, antonyms) are left
// out, and qualifiers in parentheses are dropped from the rest.
#include <cstdlib>
#include <string>

#include "qvx/dictc/dictc.h"
#include "thesaurus_text.h"

namespace qvx::dictc {
namespace {

// Items marked with these stand for another word than a synonym.
const char* const kRelations[] = {"(generic term)", "(related term)", "(similar term)", "(antonym)",
                                  "(Oberbegriff)", "(Unterbegriff)", "(Antonym)", "(Gegenwort)"};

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

}  // namespace

bool readThesaurus(std::istream& in, std::vector<ThesaurusEntry>& out, ThesaurusCounts& counts,
                   std::string& error) {
  ThesaurusText text(in);
  std::string encoding, line;
  if (!text.open(encoding) || encoding.empty()) return error = "thesaurus: no encoding line", false;
  if (!text.known()) return error = "thesaurus: unknown encoding \"" + encoding + "\"", false;
  bool ok = true;
  for (size_t number = 1; text.next(line, ok);) {
    ++number;
    std::vector<std::string> head = split(line);
    char* end = nullptr;
    unsigned long senses = head.size() == 2 ? std::strtoul(head[1].c_str(), &end, 10) : 0;
    if (!ok || head.size() != 2 || !end || *end || senses == 0)
      return error = "thesaurus line " + std::to_string(number) + ": not \"word|count\"", false;
    // A head line without a word names nothing to look up: its senses are
    // read over.
    ThesaurusEntry entry{head[0], {}};
    for (unsigned long k = 0; k < senses; ++k, ++number) {
      if (!text.next(line, ok)) return error = "thesaurus: \"" + head[0] + "\" lacks senses", false;
      std::vector<std::string> fields = split(line);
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
