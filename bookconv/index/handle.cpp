// Reading index entries from the lines of pass 1 and from headings, and the
// index's place in the conversion.
#include <strings.h>

#include <cstring>
#include <string>

#include "ground/context/convmsg.h"
#include "index.h"
#include "workfiles/recordline.h"
#include "qvx/msgnumbers.h"

namespace qvx::conv {

// Deleting needs the complete type, which index.h supplies here.
void IndexStateDeleter::operator()(IndexState* index) const { delete index; }

IndexState& bookIndex(ConverterState& state) {
  // An index made by an entry that comes before initIndexStage starts with the defaults of
  // IndexState, language ENU and the STD rule.
  if (!state.index) state.index.reset(new IndexState);
  return *state.index;
}

void initIndexStage(ConverterState& state, const char* language) { Init_Index(bookIndex(state), language); }

namespace {

constexpr char kSearchWord[] = "ISearchBy";
constexpr size_t kIndexRecordLimit = 255;

// Whether the end tag "/I<level>" of an entry starts at `at` (just after the
// tag start character).
bool isEndTag(const char* at, int level, unsigned char tagEnd) {
  const std::string name = "/I" + std::to_string(level);
  // Case is ignored. The character behind the digit must be the tag end or a blank, so "/I12" does
  // not end a level 1 entry. It is read only after the name has matched, which keeps the access
  // within the line.
  return strncasecmp(at, name.c_str(), name.size()) == 0 &&
         (static_cast<unsigned char>(at[name.size()]) == tagEnd || at[name.size()] == ' ');
}

// The reference lets the caller replace the stored text as well as read it.
char*& currentText(Q7Global& g, int level) {
  return level == 1 ? g.puzIndex1 : level == 2 ? g.puzIndex2 : g.puzIndex3;
}

// The "SI " record: the entry behind the texts of the levels above it.
std::string indexRecord(const Q7Global& g, int level, const std::string& text) {
  // At level 3 with "animals" and "cats" stored, "food" gives "SI animals, cats, food". A level
  // with no stored text is left out.
  std::string record = "SI ";
  if (level >= 2 && g.puzIndex1 != nullptr) record += std::string(g.puzIndex1) + ", ";
  if (level == 3 && g.puzIndex2 != nullptr) record += std::string(g.puzIndex2) + ", ";
  return record + text;
}

}  // namespace

std::string readIndexEntry(const char* line, size_t& pos, int level, ConverterState& state, TopicNode* topic) {
  Q7Global& g = state.g;
  level = level < 1 ? 1 : level > 3 ? 3 : level;
  const char start = static_cast<char>(tagStartChar(g));
  const unsigned char end = tagEndChar(g);
  const size_t length = std::strlen(line);
  std::string text;
  while (pos < length) {
    const char c = line[pos];
    if (c != start) {
      text += c;
      ++pos;
      continue;
    }
    // Looking one character ahead is possible even at the last position, where the closing null is
    // read.
    if (line[pos + 1] == start) {  // the literal tag start, doubled or as "<<>"
      text += start;
      pos += 2;
      // The escape takes two characters when the start is merely doubled and three when the tag
      // end follows.
      if (static_cast<unsigned char>(line[pos]) == end) ++pos;
      continue;
    }
    if (isEndTag(line + pos + 1, level, end)) {
      // The end tag may carry more behind a blank, so pos moves past the next tag end character,
      // or to the line's end if there is none.
      const char* close = std::strchr(line + pos, static_cast<char>(end));
      pos = close != nullptr ? static_cast<size_t>(close - line) + 1 : length;
      break;
    }
    // The loop relies on this call not returning, as pos has not moved and the same tag would be
    // met again.
    q7bFail(state.sink, msgno::kIndexEntryHoldsTagOtherThanItsOwn, "%s", line + pos);
  }

  // A new text of a level makes the texts below it stale.
  currentText(g, level) = state.pool.copy(text.c_str());
  for (int below = level + 1; below <= 3; ++below) currentText(g, below) = nullptr;
  // The record keeps the white space around the text, which Add_Index_Entry drops for the index
  // itself.
  std::string record = indexRecord(g, level, text);
  if (record.size() > kIndexRecordLimit) {  // pass 2 refuses a longer record
    convMessage(state.sink, kCompDriver, msgno::kIndexEntryIsEnteredOneLevelHigherLevel, "%s",
                text.substr(0, 40).c_str());
    record.resize(kIndexRecordLimit);
  }
  // A text that begins with the search word, in any case, still gives its record but is not
  // entered in the index.
  if (strncasecmp(text.c_str(), kSearchWord, std::strlen(kSearchWord)) != 0) {
    if (int16_t rc = Add_Index_Entry(bookIndex(state), level, text.c_str(), topic, state)) convMessage(state.sink, kCompDriver, rc);
  }
  return record;
}

void HandleIndexEntry(const char* line, size_t& pos, int level, ConverterState& state, TopicNode* topic, FILE* out) {
  const std::string record = readIndexEntry(line, pos, level, state, topic);
  PutLine(state, record.c_str(), static_cast<int>(record.size()), out);
}

void ParseTopicIndex(const char* heading, TopicNode* topic, ConverterState& state, FILE* out) {
  const char start = static_cast<char>(tagStartChar(state.g));
  const unsigned char end = tagEndChar(state.g);
  const size_t length = std::strlen(heading);
  size_t pos = 0;
  while (pos < length) {
    if (heading[pos] != start) {
      ++pos;
      continue;
    }
    // Both characters of a doubled start are skipped, so the second one is not taken for the start
    // of a tag.
    if (heading[pos + 1] == start) {
      pos += 2;
      continue;
    }
    const char* name = heading + pos + 1;
    // The tests run from left to right and stop at the closing null, so a heading that ends inside
    // a tag is not read beyond its end. "I10" is no entry, since the digit must be followed by the
    // tag end or a blank.
    const bool entry = (name[0] == 'I' || name[0] == 'i') && name[1] >= '1' && name[1] <= '3' &&
                       (static_cast<unsigned char>(name[2]) == end || name[2] == ' ');
    if (!entry) {
      ++pos;
      continue;
    }
    const int level = name[1] - '0';
    const char* close = std::strchr(name, static_cast<char>(end));
    pos = close != nullptr ? static_cast<size_t>(close - heading) + 1 : length;
    // pos is passed by reference and comes back behind the entry, so its text is not scanned
    // twice. In ":I1.cats:/I1." with ":" and "." as tag characters, it goes in as 4 and returns as
    // 13.
    HandleIndexEntry(heading, pos, level, state, topic, out);
  }
}

}  // namespace qvx::conv
