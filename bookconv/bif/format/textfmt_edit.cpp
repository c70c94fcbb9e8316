// The formatter's input editor and tag helpers.
#include "textfmt_edit.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

#include "bif/reader/bif_format.h"

namespace qvx::conv {
namespace {

// Hot-link start tags and their end tags.
constexpr int16_t kHotLinks[][2] = {
    {TAG_ARTWORK, TAG_E_ARTWORK}, {TAG_CIT, TAG_E_CIT},         {TAG_FIGREF, TAG_E_FIGREF},
    {TAG_FNREF, TAG_E_FNREF},     {TAG_HDREF, TAG_E_HDREF},     {TAG_ISPOTREF, TAG_E_ISPOTREF},
    {TAG_L, TAG_E_L},             {TAG_LIREF, TAG_E_LIREF},     {TAG_SPOTREF, TAG_E_SPOTREF},
    {TAG_TREF, TAG_E_TREF},       {TAG_XREF, TAG_E_XREF}};

constexpr int16_t kIndexTags[][2] = {{TAG_I1, TAG_E_I1}, {TAG_I2, TAG_E_I2}, {TAG_I3, TAG_E_I3}};

// Characters a hot link takes in when they follow its end tag directly.
constexpr const char* kLinkPunctuation = ".):]}!?,";

int16_t indexEnd(int code) {
  for (const auto& pair : kIndexTags)
    if (pair[0] == code) return pair[1];
  return -1;
}

// Position of "SPEC=" (without regard to case) inside text[pos, end), or npos.
size_t findSpec(std::string_view text, size_t pos, size_t end) {
  static const char kSpec[] = "SPEC=";
  const size_t n = sizeof(kSpec) - 1;
  for (size_t i = pos; i + n <= end; ++i) {
    size_t k = 0;
    while (k < n && std::toupper(static_cast<unsigned char>(text[i + k])) == kSpec[k]) ++k;
    if (k == n) return i;
  }
  return std::string::npos;
}

// The plain tag code at pos (an index tag is not followed to its end tag).
int16_t bareTagAt(std::string_view text, size_t pos, TagMarks marks, size_t& end) {
  if (pos >= text.size() || static_cast<unsigned char>(text[pos]) != marks.start) return TOK_TEXT;
  const unsigned char* start = reinterpret_cast<const unsigned char*>(text.data()) + pos;
  const unsigned char* p = start;
  int16_t code = isBIFTag(p, marks.start, marks.end);
  if (code != TOK_TEXT) end = pos + static_cast<size_t>(p - start);
  return code;
}

// The code of the next BIF tag at or after pos, or TOK_TEXT.
int16_t nextTag(std::string_view text, size_t pos, TagMarks marks) {
  for (; pos < text.size(); ++pos) {
    size_t end = 0;
    int16_t code = bareTagAt(text, pos, marks, end);
    if (code != TOK_TEXT) return code;
  }
  return TOK_TEXT;
}

bool isBlankOrEnd(std::string_view text, size_t pos) {
  return pos >= text.size() || text[pos] == ' ' || text[pos] == '\n' || text[pos] == '\r';
}

// A line feed between two words becomes one blank; it goes where a blank
// stands on either side already or the next thing brings its own blank.
bool lineFeedBecomesBlank(std::string_view raw, size_t i, TagMarks marks) {
  if (i == 0 || raw[i - 1] == ' ') return false;
  if (isBlankOrEnd(raw, i + 1)) return false;
  size_t end = 0;
  int16_t code = bareTagAt(raw, i + 1, marks, end);
  if (code == TOK_TEXT) return true;
  if (isBlankOrEnd(raw, end)) return false;
  int16_t closing = indexEnd(code);
  if (closing < 0) return true;
  size_t indexEndPos = 0;
  if (tagAtPos(raw, i + 1, marks, indexEndPos) == code && indexEndPos != end &&
      isBlankOrEnd(raw, indexEndPos))
    return false;
  return true;
}

}  // namespace

std::string tagText(TagMarks marks, int code) {
  std::string text(1, static_cast<char>(marks.start));
  text += bifTagName(code);
  text += static_cast<char>(marks.end);
  return text;
}

bool isHotLinkStart(int code) {
  for (const auto& pair : kHotLinks)
    if (pair[0] == code) return true;
  return false;
}

bool isHotLinkEnd(int code) {
  for (const auto& pair : kHotLinks)
    if (pair[1] == code) return true;
  return false;
}

int16_t hotLinkEnd(int startCode) {
  for (const auto& pair : kHotLinks)
    if (pair[0] == startCode) return pair[1];
  return TOK_TEXT;
}

bool isIndexTag(int code) { return indexEnd(code) >= 0; }

int16_t tagAtPos(std::string_view text, size_t pos, TagMarks marks, size_t& end) {
  int16_t code = bareTagAt(text, pos, marks, end);
  int16_t closing = indexEnd(code);
  if (closing < 0) return code;
  // An index entry's text goes with its tag; without an end tag the tag
  // stands alone.
  for (size_t q = end; q < text.size(); ++q) {
    size_t qEnd = 0;
    if (bareTagAt(text, q, marks, qEnd) == closing) {
      end = qEnd;
      break;
    }
  }
  return code;
}

int lastNumberInTag(const std::string& text, size_t pos, size_t end) {
  size_t digitsEnd = std::string::npos;
  for (size_t i = end; i > pos; --i) {
    if (std::isdigit(static_cast<unsigned char>(text[i - 1]))) {
      digitsEnd = i;
      break;
    }
  }
  if (digitsEnd == std::string::npos) return 0;
  size_t digitsStart = digitsEnd;
  while (digitsStart > pos && std::isdigit(static_cast<unsigned char>(text[digitsStart - 1])))
    --digitsStart;
  long value = 0;
  for (size_t i = digitsStart; i < digitsEnd; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > 1000000) return 1000000;  // far beyond any line
  }
  return static_cast<int>(value);
}

std::string linkFrontTag(const std::string& text, size_t pos, size_t end, int code) {
  std::string tag = text.substr(pos, end - pos);
  if (code != TAG_ARTWORK) return tag;
  size_t specAt = findSpec(text, pos, end);
  if (specAt == std::string::npos) return tag;
  size_t valueEnd = specAt + 5;
  while (valueEnd < end - 1 && text[valueEnd] != ' ') ++valueEnd;
  size_t cutFrom = specAt - pos;
  if (cutFrom > 0 && tag[cutFrom - 1] == ' ') --cutFrom;
  tag.erase(cutFrom, (valueEnd - pos) - cutFrom);
  return tag;
}

namespace {

// First step of the editing: line feeds joined into blanks, or turned into
// HRT tags when the source's line breaks are kept.
void editLineFeeds(std::string_view raw, const TFSTRUCT& tf, TagMarks marks, std::string& out) {
  const std::string hrt = tf.bHRT ? tagText(marks, TAG_HRT) : std::string();
  out.clear();
  out.reserve(raw.size() + raw.size() / 8);
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '\n') {
      // The text up to the next line feed goes over as it stands, in one piece.
      const size_t lineEnd = std::min(raw.find('\n', i), raw.size());
      out.append(raw.substr(i, lineEnd - i));
      i = lineEnd - 1;
    } else if (tf.bHRT) {
      out += hrt;
    } else if (lineFeedBecomesBlank(raw, i, marks)) {
      out += ' ';
    }
  }
}

// Second step, on the text whose line feeds are edited: blanks around hot
// links, punctuation taken into a link, an ARTWORK with "SPEC=" closed.
void editHotLinks(const std::string& text, TagMarks marks, std::string& out) {
  out.clear();
  out.reserve(text.size() + text.size() / 8);
  for (size_t i = 0; i < text.size(); ++i) {
    if (static_cast<unsigned char>(text[i]) != marks.start) {
      // No tag starts before the next tag start character: the text up to it
      // goes over as it stands, in one piece.
      const size_t tagStart = std::min(text.find(static_cast<char>(marks.start), i), text.size());
      out.append(text, i, tagStart - i);
      i = tagStart - 1;
      continue;
    }
    size_t end = 0;
    int16_t code = bareTagAt(text, i, marks, end);
    if (isHotLinkStart(code)) {
      if (!out.empty() && out.back() != ' ') out += ' ';
      out.append(text, i, end - i);
      if (code == TAG_ARTWORK && findSpec(text, i, end) != std::string::npos &&
          nextTag(text, end, marks) != TAG_E_ARTWORK) {
        // A picture reference stands as an empty element.
        out += tagText(marks, TAG_E_ARTWORK);
        if (end >= text.size() || text[end] != ' ') out += ' ';
      }
      i = end - 1;
      continue;
    }
    if (isHotLinkEnd(code)) {
      const size_t tagStart = out.size();
      out.append(text, i, end - i);
      if (end < text.size() && static_cast<unsigned char>(text[end]) != marks.start &&
          text[end] != ' ') {
        if (std::strchr(kLinkPunctuation, text[end]) != nullptr) {
          // The link takes the punctuation; a blank still parts it from
          // what follows, be that a word or a tag.
          out.insert(tagStart, 1, text[end]);
          ++end;
          if (end >= text.size() || text[end] != ' ') out += ' ';
        } else {
          out += ' ';
        }
      }
      i = end - 1;
      continue;
    }
    out += text[i];
  }
}

}  // namespace

bool EditInBuffer(std::string_view text, const TFSTRUCT& tf, TagMarks marks, FormatterRoom& room) {
  // A tag is judged on its name up to the end of a C string: a text that
  // holds a tag start is copied into a string of its own. Most paragraphs
  // hold none and are read where they stand.
  std::string_view raw = text;
  if (text.find(static_cast<char>(marks.start)) != std::string_view::npos) {
    room.raw.assign(text);
    raw = room.raw;
  }
  editLineFeeds(raw, tf, marks, room.lineFeeds);
  // A text without a tag has no link to edit: it goes on as it stands.
  const bool tagged = room.lineFeeds.find(static_cast<char>(marks.start)) != std::string::npos;
  if (tagged)
    editHotLinks(room.lineFeeds, marks, room.in);
  else
    room.in.swap(room.lineFeeds);
  while (!room.in.empty() && room.in.back() == ' ') room.in.pop_back();
  return tagged;
}

std::string EditInBuffer(const char* text, const TFSTRUCT& tf, TagMarks marks) {
  FormatterRoom room;
  EditInBuffer(text, tf, marks, room);
  return std::move(room.in);
}

}  // namespace qvx::conv
