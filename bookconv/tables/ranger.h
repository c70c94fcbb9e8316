// The table block of the pass-0 file as pass 1 reads it back: cell index,
// column readers, display cells of a row and the grid drawn around them.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "ground/context/abort.h"
#include "ground/context/convstate.h"
#include "pass1/lines/pass1.h"

namespace qvx::conv {

// A table block that does not read back as pass 0 wrote it stops the
// conversion.
[[noreturn]] inline void failTable() { Q7Abort(kCodeStopped); }

// Where a cell's data lies in the pass-0 file: from its TBLENTRY line to
// the end of its last text line. A covered position holds zeros.
struct TblNdxEntry {
  uint32_t ulLenCellData = 0;
  int32_t lStartCell = 0;
};

// The reader of one column: a handle of its own on the pass-0 file, so that
// the cells of a row can be read a line each in turn.
class FifCol {
 public:
  static constexpr size_t kBufferSize = 2048;
  FifCol() = default;
  FifCol(const FifCol&) = delete;
  FifCol& operator=(const FifCol&) = delete;
  FifCol(FifCol&& other) noexcept { *this = std::move(other); }
  FifCol& operator=(FifCol&& other) noexcept;
  ~FifCol();

  // Clears the counters and rewinds (or opens, read-only) the handle.
  void reset(ConverterState& state, const std::string& path);
  // The next line of the cell: 0, or -2 when its data is used up.
  int16_t getLine(const TblNdxEntry& entry, std::string& line);
  // Closes the handle (a failed close ends the conversion).
  void close(ConverterState& state);

  uint16_t usLine = 0;
  uint32_t ulTallyRead = 0;
  uint32_t ulTallySeen = 0;

 private:
  bool fill(const TblNdxEntry& entry);
  ConverterState* state_ = nullptr;
  FILE* fhCol_ = nullptr;
  std::vector<char> buffer_;
  size_t bufPos_ = 0;
  size_t bufLen_ = 0;
};

// The cell index of a table: rows x columns entries, row after row.
struct TblNdx {
  uint16_t rows = 0, cols = 0;
  std::vector<TblNdxEntry> entries;
  // Row and column from 1.
  const TblNdxEntry& at(int row, int col) const {
    return entries[static_cast<size_t>(col - 1) + static_cast<size_t>(cols) * static_cast<size_t>(row - 1)];
  }
};
// Reads the index lines at start; the file's position is kept.
TblNdx ReadTblNdx(uint32_t length, int32_t start, uint16_t rows, uint16_t cols, FILE* file, ConverterState& state);

struct FTable {
  std::string szTableId;
  uint32_t ulNdxLen = 0;
  int32_t lNdxStart = 0;
  uint16_t usAtomicRows = 0, usAtomicCols = 0, usBLines = 0, usLeftOff = 0;
};

struct FTblCol {
  uint16_t usWidth = 0, usLGutter = 0, usRGutter = 0;
  int total() const { return usWidth + usLGutter + usRGutter; }
};

struct FTblRow {
  uint16_t usHeight = 0, usTGutter = 0, usBGutter = 0;
};

// A cell as a row shows it: a real cell with its spanned columns, or the
// continuation of a cell from a row above.
struct FTblCell {
  uint16_t usMoreCols = 0, usMoreRows = 0;
  uint16_t usTopLine = 0, usBotLine = 0, usRightLine = 0, usLeftLine = 0;
  uint16_t usCurMoreRows = 0;
  uint16_t usStartAtomCol = 0;
  FTblCol CellFormat;
  bool continued = false;  // shown in a row below its first
  int firstRow = 0;        // the row the cell starts in (from 1)
  CellRuns runs;           // open highlights, references and revisions
  int lastCol() const { return usStartAtomCol + usMoreCols; }
};

// The display cells of one row and, per column, the one that stands there.
struct FTblRowCells {
  FTblRow row;
  std::vector<FTblCell> cells;
  std::vector<int> byCol;
  const FTblCell* at(int col) const {
    return col < 0 || col >= static_cast<int>(byCol.size()) ? nullptr : &cells[static_cast<size_t>(byCol[col])];
  }
  // Whether a cell of the row ends at col.
  bool isBreak(int col) const {
    const FTblCell* c = at(col);
    return c != nullptr && c->lastCol() == col;
  }
};

// ---- the grid (grid.cpp) ----

enum ftabl_E_CHAR_TYPE { HORIZ_BNDY = 0, VERT_BNDY = 1, CORNER_BNDY = 2 };

// The boundary character of kind at column k (-1: the table's left edge)
// between the row above and the current row (either may be null: the top
// and bottom of the table). A corner at a column that ends a cell in
// neither row is a caller's fault and ends the conversion with a message.
char SetBndyChar(ftabl_E_CHAR_TYPE kind, int k, const FTblRowCells* above, const FTblRowCells* current,
                 const ConverterState& state);

// What the grid and line writers of a table share.
struct TableDraw {
  ConverterState& state;
  const FTable& table;
  const std::vector<FTblCol>& cols;
  int row = 0;  // the current row (from 1)

  // Prefix, indent and left offset of a table line.
  std::string lineStart() const;
  // Writes a line of the table and counts it in the topic.
  void TblPutLine(const std::string& line) const;
  void PutBLines(int count) const;
  // Appends a cell's text: left gutter, exactly its width (a longer line is
  // cut with message 5122), right gutter.
  void CatCellLine(std::string& book, const std::string& text, const FTblCell& cell) const;
  // The boundary line between two rows (above null: the top line; current
  // null: the bottom line). A cell of the row above that goes on into the
  // current row shows its next text line (through nextLine) in place of
  // the boundary.
  template <class NextLine>
  std::string boundaryLine(const FTblRowCells* above, const FTblRowCells* current, NextLine nextLine) const;
};

template <class NextLine>
std::string TableDraw::boundaryLine(const FTblRowCells* above, const FTblRowCells* current,
                                    NextLine nextLine) const {
  std::string line = lineStart();
  line += SetBndyChar(CORNER_BNDY, -1, above, current, state);
  const int count = static_cast<int>(cols.size());
  for (int k = 0; k < count; ++k) {
    const FTblCell* a = above != nullptr ? above->at(k) : nullptr;
    if (a != nullptr && a->usCurMoreRows > 0) {
      if (a->usStartAtomCol == k) line += nextLine(*a);
      k = a->lastCol();
      line += SetBndyChar(CORNER_BNDY, k, above, current, state);
      continue;
    }
    line.append(static_cast<size_t>(cols[static_cast<size_t>(k)].total()),
                SetBndyChar(HORIZ_BNDY, k, above, current, state));
    const bool corner = k == count - 1 || (above != nullptr && above->isBreak(k)) ||
                        (current != nullptr && current->isBreak(k));
    line += SetBndyChar(corner ? CORNER_BNDY : HORIZ_BNDY, k, above, current, state);
  }
  return line;
}

// ---- the ranger (ranger.cpp) ----

// Draws the table whose TABLE line pass 1 has just read; the pass-0 file
// then stands at the /TABLE line. Returns 0; failures end the conversion.
int16_t TableRanger(ConverterState& state, const char* line);

}  // namespace qvx::conv
