// Pass 1: one line of the pass-0 file at a time into the pass-1 file.
#pragma once
#include <cstddef>
#include <string>

#include "pass1/attrib.h"
#include "ground/context/convstate.h"

namespace qvx::conv {

// Handles one line (NUL-ended) of the pass-0 file.
void Pass1Line(ConverterState& state, char* line);

// ---- shared by the files of the pass ----

// The block tag a line (stripped of white space) begins with, or -1 for a
// text line. end tells an end tag; nameEnd is where the tag's name ends.
int16_t blockTagOf(const ConverterState& state, const char* line, bool& end, int16_t& nameEnd);

// One block-tag line with its parsed attributes.
struct BlockTag {
  ConverterState& state;
  const char* line;  // stripped of white space
  int16_t tag;
  bool end;
  int16_t tagEnd;  // just after the tag's end character
  const AttribLists& lists;

  std::string value(int name, bool* present = nullptr) const { return attribValue(line, lists, name, present); }
  const char* rest() const { return line + tagEnd; }
};
void handleBlockTag(BlockTag& tag);

// Opens the front-matter topic that text outside any topic needs.
void openForcedTopic(ConverterState& state);
// openForcedTopic when one is due (asked once a line: the check is inline).
inline void openPendingTopic(ConverterState& state) {
  if (state.g.bForceTopic) openForcedTopic(state);
}
// Writes record to the pass's output.
void putRecord(ConverterState& state, const std::string& record);

// A text line; emptySource: the line held nothing but white space.
void textLine(ConverterState& state, const char* line, bool emptySource);

// What a table cell keeps open from one of its lines to the next, while the
// lines of the other cells of its row are read in between.
struct CellRuns {
  uint16_t usIBHighlight = 0;
  HighlightNode* pHighlightAnchor = nullptr;
  ReferenceInfo* pReferenceInfo = nullptr;
  ActiveRevNode* pActiveRevAnchor = nullptr;
  RevInfoNode* pCurrentRevInfoNode = nullptr;
};

// One line of a table cell: its inline tags are taken out and recorded as
// in running text, at book-line columns from base + 1 on. Returns the
// cleaned text after one leading blank; revChar becomes the character of
// the revision in force in the cell, or 0.
std::string PassCellLine(ConverterState& state, const std::string& cellLine, CellRuns& runs, size_t base,
                         char& revChar);

}  // namespace qvx::conv
