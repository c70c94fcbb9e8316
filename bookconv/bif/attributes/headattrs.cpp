// Reading the BIFDOC record of the pass-0 file.
#include "headattrs.h"

#include <cstring>
#include <string>

#include "attrscan.h"
#include "ground/context/convstate.h"
#include "ground/words/unistr.h"

namespace qvx::conv {

namespace {

// Whether the tag start character at line[at] begins the head's tag name
// again (followed by a blank or the tag end character).
bool repeatsTag(const char* line, size_t at, char tagEnd, const Q7UniStrings& strings) {
  const char* name = strings.ppuzUNILVerb[blk::kBifdoc];
  const size_t length = std::strlen(name);
  if (std::strlen(line + at + 1) < length) return false;
  if (CmnUniCmpni(kNoToken, line + at + 1, name, static_cast<uint16_t>(length)) != 0) return false;
  const char after = line[at + 1 + length];
  return after == ' ' || after == tagEnd;
}

// Where the piece that begins at `from` ends: the next repeated tag start
// outside quotes, or the line's end.
size_t pieceEnd(const char* line, size_t from, char tagStart, char tagEnd, const Q7UniStrings& strings) {
  char quote = '\0';
  for (size_t i = from; line[i] != '\0'; ++i) {
    const char c = line[i];
    if (quote != '\0') {
      if (c == quote) quote = '\0';  // a doubled quote closes and opens again
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == tagStart && repeatsTag(line, i, tagEnd, strings)) {
      return i;
    }
  }
  return std::strlen(line);
}

}  // namespace

size_t scanHeadAttributes(const char* line, size_t offset, char tagStart, char tagEnd, const Q7UniStrings& strings,
                          const std::function<void(int, size_t, size_t)>& found) {
  const size_t nameLength = std::strlen(strings.ppuzUNILVerb[blk::kBifdoc]);
  size_t from = offset;
  while (true) {
    const size_t end = pieceEnd(line, from, tagStart, tagEnd, strings);
    const std::string piece(line + from, end - from);
    const size_t stop = scanTagAttributes(piece.c_str(), 0, tagEnd, strings, [&](int k, size_t at, size_t n) {
      found(k, from + at, n);
    });
    // The tag end character inside the piece ends the record.
    const bool tagEnded = stop < piece.size() || (stop > 0 && piece[stop - 1] == tagEnd);
    if (tagEnded || line[end] == '\0') return from + stop;
    from = end + 1 + nameLength;
  }
}

}  // namespace qvx::conv
