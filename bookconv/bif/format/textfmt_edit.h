// The formatter's input editor and the tag helpers it shares with the
// layout: where a tag ends, which tags are hot links or index entries.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "textfmt.h"

namespace qvx::conv {

// The tag start and end characters of the conversion.
struct TagMarks {
  unsigned char start;
  unsigned char end;
};
inline TagMarks tagMarks(const Q7Global& g) {
  TagMarks m{'<', '>'};
  if (g.puzTagStartChar != nullptr && g.puzTagStartChar[0] != '\0')
    m.start = static_cast<unsigned char>(g.puzTagStartChar[0]);
  if (g.puzTagEndChar != nullptr && g.puzTagEndChar[0] != '\0')
    m.end = static_cast<unsigned char>(g.puzTagEndChar[0]);
  return m;
}

// The code of the BIF tag at `pos` (a tag start character) and, through
// `end`, where it ends; an index tag ends past its end tag, so that its text
// travels with it. TOK_TEXT when no tag starts there. The tag's name is read
// as in a C string: `text` is a whole string (or one that a zero byte ends).
int16_t tagAtPos(std::string_view text, size_t pos, TagMarks marks, size_t& end);

// A bare tag as text: tag start character, the tag's name, tag end character.
std::string tagText(TagMarks marks, int code);

bool isHotLinkStart(int code);
bool isHotLinkEnd(int code);
int16_t hotLinkEnd(int startCode);  // the end tag of a hot-link start tag
bool isIndexTag(int code);

// The value of the last run of decimal digits in text[pos, end); 0 if none.
int lastNumberInTag(const std::string& text, size_t pos, size_t end);

// The start tag of a hot link as it is written again on the next line: an
// ARTWORK tag loses its "SPEC=" value there.
std::string linkFrontTag(const std::string& text, size_t pos, size_t end, int code);

// Edits the formatter's input: line feeds joined into blanks or turned into
// HRT tags, blanks placed around hot links, punctuation taken into a link,
// an ARTWORK with "SPEC=" closed at once; trailing blanks removed.
std::string EditInBuffer(const char* text, const TFSTRUCT& tf, TagMarks marks);
// The same into room.in, through room.lineFeeds (and room.raw for a text
// with tags); true when the edited text holds a tag start character.
bool EditInBuffer(std::string_view text, const TFSTRUCT& tf, TagMarks marks, FormatterRoom& room);

}  // namespace qvx::conv
