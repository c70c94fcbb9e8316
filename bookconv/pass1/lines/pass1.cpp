// Pass 1's reading of a line: a block tag is handled by its tag, any other
// line is text.
#include "pass1.h"

#include <strings.h>

#include <cstring>
#include <string_view>

#include "workfiles/recordline.h"
#include "ground/words/tagindex.h"
#include "pass1/topics.h"

namespace qvx::conv {

namespace {

// Block tags whose lines are read as text (the tag itself is then an
// inline tag that pass 1 does not know).
bool readAsText(int16_t tag) {
  return tag == blk::kComment || tag == blk::kTblcol || tag == blk::kTblentry || tag == blk::kTblrow ||
         tag == blk::kHpos;
}

bool endsName(const ConverterState& state, unsigned char c) {
  if (c == tagEndChar(state.g)) return true;
  for (int i = 1; i < state.uni.sNumUTEnd; ++i)
    if (c != '\0' && static_cast<unsigned char>(state.uni.ppuzUTEnd[i][0]) == c) return true;
  return false;
}

// White space as isspace takes it in the C locale, without a call a byte.
bool isWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

const char* firstNonBlank(const char* line) {
  while (isWhite(*line)) ++line;
  return line;
}

// The line without its white space at either end: in place where it has
// none at its end (a tag line as pass 0 writes it), else copied into room.
std::string_view stripped(const char* line, std::string& room) {
  const char* begin = firstNonBlank(line);
  const char* end = begin + std::strlen(begin);
  if (end == begin || !isWhite(end[-1])) return {begin, static_cast<size_t>(end - begin)};
  while (end > begin && isWhite(end[-1])) --end;
  room.assign(begin, static_cast<size_t>(end - begin));
  return room;
}

using BlockLineMemo = ConverterState::BlockLineMemo;

bool sameBlockLine(const BlockLineMemo& memo, const ConverterState& state, std::string_view line) {
  return memo.tag >= 0 && line == memo.line && memo.start == tagStartChar(state.g) && memo.close == tagEndChar(state.g);
}

void keepBlockLine(ConverterState& state, std::string_view line, int16_t tag, bool end, int16_t tagEnd) {
  BlockLineMemo& memo = state.blockLineMemo;
  memo.line.assign(line);
  memo.start = tagStartChar(state.g);
  memo.close = tagEndChar(state.g);
  memo.tag = tag;
  memo.end = end;
  memo.tagEnd = tagEnd;
}

void handleBlockLine(ConverterState& state, const char* line, int16_t tag, bool end, int16_t tagEnd,
                     const AttribLists& lists) {
  BlockTag block{state, line, tag, end, tagEnd, lists};
  handleBlockTag(block);
  state.g.priorNoninlineTag = tag;
}

}  // namespace

int16_t blockTagOf(const ConverterState& state, const char* line, bool& end, int16_t& nameEnd) {
  end = false;
  if (static_cast<unsigned char>(line[0]) != tagStartChar(state.g)) return -1;
  size_t at = 1;
  if (state.uni.sNumUETag > 0 && line[1] == state.uni.ppuzUETag[0][0]) {
    end = true;
    at = 2;
  }
  // Only the names with the line's first letter can match.
  const BlockTagIndex& index = blockTagIndex(state.blockTags, state.uni);
  const unsigned char first = foldedLetter(static_cast<unsigned char>(line[at]));
  for (uint16_t i = index.start[first]; i < index.start[first + 1]; ++i) {
    const int16_t tag = index.order[i];
    const char* name = state.uni.ppuzUNILVerb[tag];
    const size_t length = index.length[static_cast<size_t>(tag)];
    if (strncasecmp(line + at, name, length) != 0) continue;
    if (!endsName(state, static_cast<unsigned char>(line[at + length]))) continue;
    if (readAsText(tag)) return -1;
    nameEnd = static_cast<int16_t>(at + length);
    return tag;
  }
  return -1;
}

void putRecord(ConverterState& state, const std::string& record) {
  PutLineRun(state, record.data(), record.size(), state.io.fhOutFile);
}

void openForcedTopic(ConverterState& state) {
  AttribLists none;
  NewTopic(state, "", 0, none, 1, kTopicFront, -1, nullptr);
}

void Pass1Line(ConverterState& state, char* line) {
  // Most lines are text, which starts with no tag: they go on as they stand,
  // with no stripped copy.
  const unsigned char first = static_cast<unsigned char>(*firstNonBlank(line));
  if (first == '\0' || first != tagStartChar(state.g)) {
    if (state.info != nullptr && state.info->bQuickBuild == 1) return;
    textLine(state, line, first == '\0');
    return;
  }
  std::string room;
  const std::string_view work = stripped(line, room);
  AttribLists lists;
  if (const BlockLineMemo& memo = state.blockLineMemo; sameBlockLine(memo, state, work)) {
    handleBlockLine(state, work.data(), memo.tag, memo.end, memo.tagEnd, lists);
    return;
  }
  bool end = false;
  int16_t nameEnd = 0;
  const int16_t tag = blockTagOf(state, work.data(), end, nameEnd);
  if (tag < 0) {
    if (state.info != nullptr && state.info->bQuickBuild == 1) return;
    textLine(state, line, work.empty());
    return;
  }
  // The table's own reader takes its attributes.
  const int16_t tagEnd = tag == blk::kTable ? nameEnd : ParseAttrib(work.data(), nameEnd, lists, state.uni, state.g);
  if (lists.used == 0) keepBlockLine(state, work, tag, end, tagEnd);
  handleBlockLine(state, work.data(), tag, end, tagEnd, lists);
}

}  // namespace qvx::conv
