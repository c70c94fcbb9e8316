// The characters of a table's grid and the lines pass 1 draws a table with.
#include <string>

#include "ground/context/abort.h"
#include "ground/context/convmsg.h"
#include "ranger.h"
#include "workfiles/recordline.h"
#include "pass1/registries.h"
#include "qvx/msgnumbers.h"

namespace qvx::conv {

namespace {

constexpr char kCompTable[] = "Q7B";

// One bit per arm of a box character, so that arms can be joined with | and each set has its own
// number.
enum Direction : unsigned { kUp = 1, kRight = 2, kDown = 4, kLeft = 8 };

// The character for a set of directions; fewer than two give a blank.
char maskChar(const ConverterState& state, unsigned mask) {
  // The cases cover all eleven sets of two or more arms, so word is set whenever the return below
  // the switch is reached.
  int16_t word = -1;
  switch (mask) {
    case kUp | kRight: word = misc::kBoxBottomLeft; break;
    case kUp | kDown: word = misc::kBoxVertical; break;
    case kRight | kDown: word = misc::kBoxTopLeft; break;
    case kUp | kRight | kDown: word = misc::kBoxTeeRight; break;
    case kUp | kLeft: word = misc::kBoxBottomRight; break;
    case kRight | kLeft: word = misc::kBoxHorizontal; break;
    case kUp | kRight | kLeft: word = misc::kBoxTeeUp; break;
    case kDown | kLeft: word = misc::kBoxTopRight; break;
    case kUp | kDown | kLeft: word = misc::kBoxTeeLeft; break;
    case kRight | kDown | kLeft: word = misc::kBoxTeeDown; break;
    case kUp | kRight | kDown | kLeft: word = misc::kBoxCross; break;
    default: return ' ';
  }
  return state.uni.ppuzUMisc[word][0];
}

// A missing row and a column outside the table both give null, and the tests below answer false
// for null. The callers can thus ask for k = -1 or k + 1 at the edges without checks.
const FTblCell* cellOf(const FTblRowCells* row, int col) { return row != nullptr ? row->at(col) : nullptr; }
bool top(const FTblCell* c) { return c != nullptr && c->usTopLine != 0; }
bool bottom(const FTblCell* c) { return c != nullptr && c->usBotLine != 0; }
bool left(const FTblCell* c) { return c != nullptr && c->usLeftLine != 0; }
bool right(const FTblCell* c) { return c != nullptr && c->usRightLine != 0; }
// A cell of the row above that goes on into the current row.
bool spansOn(const FTblCell* c) { return c != nullptr && c->usCurMoreRows != 0; }

// A horizontal line at column k: the row above closes it, or the current
// row opens it; a cell that goes on below has none.
bool horizontal(const FTblCell* above, const FTblCell* current) {
  // The test for a spanning cell comes first: its text takes the place of the line, even if the
  // current row's cell has a top line.
  return !spansOn(above) && (bottom(above) || top(current));
}

}  // namespace

char SetBndyChar(ftabl_E_CHAR_TYPE kind, int k, const FTblRowCells* above, const FTblRowCells* current,
                 const ConverterState& state) {
  const FTblCell* a = cellOf(above, k);
  const FTblCell* b = cellOf(current, k);
  switch (kind) {
    case HORIZ_BNDY: return horizontal(a, b) ? state.uni.ppuzUMisc[misc::kBoxHorizontal][0] : ' ';
    case VERT_BNDY:
      // The line between columns k and k + 1 may be asked for by either neighbour: the right line
      // of one or the left line of the other.
      return right(b) || left(cellOf(current, k + 1)) ? state.uni.ppuzUMisc[misc::kBoxVertical][0] : ' ';
    case CORNER_BNDY: break;
    default: Q7Abort(kCodeStopped);
  }
  const int last = current != nullptr ? static_cast<int>(current->byCol.size()) - 1
                                      : (above != nullptr ? static_cast<int>(above->byCol.size()) - 1 : -1);
  // At an edge every row ends a cell; inside, a junction stands only where
  // a cell of one of the two rows ends.
  const bool breakAbove = k < 0 || k == last || (above != nullptr && above->isBreak(k));
  const bool breakCurrent = k < 0 || k == last || (current != nullptr && current->isBreak(k));
  const bool edge = k < 0 || k == last;
  if (!edge && (above == nullptr || !above->isBreak(k)) && (current == nullptr || !current->isBreak(k))) {
    convMessage(state.sink, kCompTable, -msgno::kTableGridJunctionAtColumnLiesBetweenCells, "%d", k + 1);
    Q7Abort(kCodeStopped);
  }
  const FTblCell* a2 = cellOf(above, k + 1);
  const FTblCell* b2 = cellOf(current, k + 1);
  // Four cells meet at a corner: a and b left of it, a2 and b2 right of it. Top left corner of a
  // table (k = -1, above null) whose first cell has left and top lines: b2 gives kDown and kRight,
  // the mask is 6 and the character kBoxTopLeft.
  unsigned mask = 0;
  if (breakAbove && (right(a) || left(a2))) mask |= kUp;
  if (breakCurrent && (right(b) || left(b2))) mask |= kDown;
  if (horizontal(a, b)) mask |= kLeft;
  if (horizontal(a2, b2)) mask |= kRight;
  return maskChar(state, mask);
}

// Changes the global state although it is const: the first-line indent serves one call, which
// clears bFirstLine, and later calls use usOffset. Call it once, in output order, for a line that
// is to be written.
std::string TableDraw::lineStart() const {
  Q7Global& g = state.g;
  std::string line;
  StartBookLine(line);
  uint16_t indent = g.usOffset;
  if (g.bFirstLine) {
    indent = g.usFLOffset;
    g.bFirstLine = 0;
  }
  line.append(indent, ' ');
  line.append(table.usLeftOff, ' ');
  return line;
}

void TableDraw::TblPutLine(const std::string& line) const {
  Q7Global& g = state.g;
  if (PutLine(state, line.c_str(), static_cast<int>(line.size()), state.io.fhOutFile) != 0) Q7Abort(kCodeStopped);
  ++g.usLinesInTopic;
  // The longest line is kept with 4 added: a line of 80 characters counts as 84.
  const auto width = static_cast<long>(line.size()) + 4;
  if (width > g.sMaxLineLen) g.sMaxLineLen = static_cast<int16_t>(width);
}

// Blank lines take no indent and so leave bFirstLine for the table's first drawn line, but they do
// count as lines of the topic.
void TableDraw::PutBLines(int count) const {
  std::string blank;
  StartBookLine(blank);
  for (int i = 0; i < count; ++i) TblPutLine(blank);
}

// What is appended has the same length for any text, which keeps the boundaries of a row in line.
// With width 10 and gutters 1 and 2, "abc" gives 1 + 3 + 7 + 2 = 13 characters.
void TableDraw::CatCellLine(std::string& book, const std::string& text, const FTblCell& cell) const {
  const FTblCol& f = cell.CellFormat;
  book.append(f.usLGutter, ' ');
  if (text.size() > f.usWidth) {
    const TopicNode* topic = state.g.pCurrentTopic;
    const std::string id = std::string(topic != nullptr && topic->puzTopicID != nullptr ? topic->puzTopicID : "") + " ";
    // The line number is one more than the count because the line being built has not been written
    // yet.
    convMessage(state.sink, kCompTable, msgno::kTableCellLineIsCharactersTooWideFor, "%d%s%d%d%d",
                static_cast<int>(text.size() - f.usWidth), id.c_str(), state.g.usLinesInTopic + 1, row,
                cell.usStartAtomCol + 1);
  }
  // The cut also keeps the subtraction below from wrapping round, as shown is never longer than
  // usWidth.
  const std::string shown = text.substr(0, f.usWidth);
  book += shown;
  book.append(f.usWidth - shown.size(), ' ');
  book.append(f.usRGutter, ' ');
}

}  // namespace qvx::conv
