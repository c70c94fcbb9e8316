// A line's text without its inline tags, for captions and headings.
#include <cstring>
#include <string>

#include "text_services.h"
#include "qvx/qvxmem.h"
#include "ground/words/unistr.h"

namespace qvx::conv {

namespace {

constexpr size_t kStripLimit = 255;

struct TagChars {
  char start;
  char end;
};

// The inline tag whose name stands at text (followed by the tag end
// character, a blank or the end of the line), or -1.
int inlineTagAt(const char* text, const Q7UniStrings& strings, TagChars tags) {
  for (int16_t k = 0; k < strings.sNumILVerb; ++k) {
    const char* name = strings.ppuzUILVerb[k];
    size_t length = std::strlen(name);
    if (CmnUniCmpni(kNoToken, text, name, static_cast<uint16_t>(length)) != 0) continue;
    char next = text[length];
    if (next == tags.end || next == ' ' || next == '\0') return k;
  }
  return -1;
}

// Position just past the tag end character that closes the tag whose name
// begins at from (apostrophes quote), or the end of the line.
size_t pastTagEnd(const char* line, size_t from, TagChars tags) {
  bool quoted = false;
  for (size_t i = from; line[i] != '\0'; ++i) {
    if (line[i] == '\'') quoted = !quoted;
    else if (line[i] == tags.end && !quoted) return i + 1;
  }
  return std::strlen(line);
}

// Position just past the end tag of the index entry `tag`, or the end.
size_t pastEndTag(const char* line, size_t from, int tag, const Q7UniStrings& strings,
                  TagChars tags) {
  for (size_t i = from; line[i] != '\0'; ++i) {
    if (line[i] == tags.start && line[i + 1] == '/' &&
        inlineTagAt(line + i + 2, strings, tags) == tag)
      return pastTagEnd(line, i + 2, tags);
  }
  return std::strlen(line);
}

}  // namespace

char* StripLine(const char* line, const Q7UniStrings& strings, const Q7Global& g) {
  TagChars tags{g.puzTagStartChar ? g.puzTagStartChar[0] : '<',
                g.puzTagEndChar ? g.puzTagEndChar[0] : '>'};
  std::string text;
  size_t i = 0;
  while (line[i] != '\0' && text.size() < kStripLimit) {
    if (line[i] != tags.start) {
      text += line[i++];
      continue;
    }
    if (line[i + 1] == tags.start) {  // "<<>" or "<<": one literal tag start
      text += tags.start;
      i += 2;
      if (line[i] == tags.end) ++i;
      continue;
    }
    bool endTag = line[i + 1] == '/';
    size_t name = i + 1 + (endTag ? 1 : 0);
    int tag = inlineTagAt(line + name, strings, tags);
    if (tag < 0) {  // no inline tag: the character is text
      text += line[i++];
      continue;
    }
    i = pastTagEnd(line, name, tags);
    if (!endTag && (tag == inl::kI1 || tag == inl::kI2 || tag == inl::kI3))
      i = pastEndTag(line, i, tag, strings, tags);
  }
  if (text.size() > kStripLimit) text.resize(kStripLimit);
  auto* result = static_cast<char*>(BMS_Malloc(text.size() + 2, __FILE__, __LINE__));
  result[0] = ' ';
  std::memcpy(result + 1, text.c_str(), text.size() + 1);
  return result;
}

}  // namespace qvx::conv
