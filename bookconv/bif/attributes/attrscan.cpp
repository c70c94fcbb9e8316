// Finding the values of known attributes in a tag line.
#include "attrscan.h"

#include <cstring>

#include "ground/context/convstate.h"
#include "ground/words/unistr.h"

namespace qvx::conv {

namespace {

// The end of a quoted value that begins at line[from] with quote: the
// position of the closing quote (a doubled quote does not close), or the
// line's end.
size_t closingQuote(const char* line, size_t from, char quote) {
  size_t i = from + 1;
  while (line[i] != '\0') {
    if (line[i] == quote) {
      if (line[i + 1] != quote) return i;
      ++i;
    }
    ++i;
  }
  return i;
}

// The end of an unquoted value or attribute: a blank, the tag end or the
// line's end; quoted stretches are passed over.
size_t plainEnd(const char* line, size_t from, char tagEnd) {
  size_t i = from;
  while (line[i] != '\0' && line[i] != ' ' && line[i] != tagEnd) {
    if (line[i] == '\'' || line[i] == '"') {
      i = closingQuote(line, i, line[i]);
      if (line[i] == '\0') break;
    }
    ++i;
  }
  return i;
}

int attributeAt(const char* text, const Q7UniStrings& strings) {
  for (int16_t k = 0; k < strings.sNumUAttrib; ++k) {
    const char* name = strings.ppuzUAttrib[k];
    if (CmnUniCmpni(kNoToken, text, name, static_cast<uint16_t>(std::strlen(name))) == 0)
      return k;
  }
  return -1;
}

}  // namespace

size_t scanTagAttributes(const char* line, size_t offset, char tagEnd, const Q7UniStrings& strings,
                         const std::function<void(int, size_t, size_t)>& found) {
  size_t i = offset;
  while (true) {
    while (line[i] == ' ') ++i;
    if (line[i] == '\0') return i;
    if (line[i] == tagEnd) return i + 1;
    int k = attributeAt(line + i, strings);
    if (k < 0) {
      i = plainEnd(line, i, tagEnd);
      continue;
    }
    size_t value = i + std::strlen(strings.ppuzUAttrib[k]);
    char quote = line[value];
    if (quote == '\'' || quote == '"') {
      size_t close = closingQuote(line, value, quote);
      found(k, value + 1, close - value - 1);
      i = line[close] == '\0' ? close : close + 1;
    } else {
      size_t end = plainEnd(line, value, tagEnd);
      found(k, value, end - value);
      i = end;
    }
  }
}

}  // namespace qvx::conv
