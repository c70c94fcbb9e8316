// The table model of pass 0 and the steps that read, lay out and write it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pass0/handler_services.h"
#include "bif/format/textfmt.h"

namespace qvx::conv {

inline constexpr char kCompBif[] = "BIF";
// Pass 1 gives every column a reader of its own and has 127 of them; a
// row count is a signed 16-bit number in the block.
inline constexpr int32_t kMaxTableCols = 127;
inline constexpr int32_t kMaxTableRows = 32767;

struct TBLCOL {
  int16_t sWidth = 0, sLGutter = 0, sRGutter = 0;
};

struct TBLROW {
  int16_t sHeight = 0;
  HSPACE hsType = AUTO;
  int16_t sTopGutter = 0, sBottomGutter = 0;
  bool fTblHeader = false;
  // The row has an entry for every column, spanned ones too (the write
  // filter writes them); the covered entries are skipped.
  bool coveredEntries = false;
};

struct TBLCELL {
  bool fReal = false;
  int16_t sMoreCols = 0, sMoreRows = 0;
  int16_t sHeight = 0, sWidth = 0;
  VALIGN vAlign = TOP;
  HALIGN hAlign = CENTER;
  std::string ucAlignChar;
  bool fShade = false;
  BORDER bTop = NONE, bBottom = NONE, bRight = NONE, bLeft = NONE;
  std::string puzText;
};

struct TBLCAP {
  HALIGN hAlign = LEFT;
  bool fID = false;
  std::string puzID;
  bool fFollows = false;
  int16_t sFLOff = 0, sOff = 0, sBLines = 0, sHeight = 0;
  BORDER bTop = NONE, bBottom = NONE, bRight = NONE, bLeft = NONE;
  std::string puzFmtText, puzUnText;
  bool anyBorder() const { return bTop != NONE || bBottom != NONE || bRight != NONE || bLeft != NONE; }
};

struct Q7TABLE {
  std::string puzID;
  bool fFlow = false;
  int16_t sColCnt = 0, sRowCnt = 0, sBLines = 0, sLeftOff = 0;
  int16_t defaultWidth = 0;
  TBLCAP pTblCaption;
  std::vector<TBLCOL> pTblColArray;
  std::vector<TBLROW> pTblRowArray;
  std::vector<TBLCELL> pTblCellMatrix;  // row after row

  TBLCELL& cell(int r, int c) { return pTblCellMatrix[static_cast<size_t>(r) * sColCnt + c]; }
  const TBLCELL& cell(int r, int c) const { return pTblCellMatrix[static_cast<size_t>(r) * sColCnt + c]; }
};

// Which of the two reading passes over the rows runs: the first fills the
// model and measures the cells, the second lays them out at their widths.
enum class RowPass { Measure, Format };

// Reading (table_read.cpp). Every structural error writes its message and
// ends the conversion with -5002.
void FillHeader(const BlockCall& call, Q7TABLE& t);
void FillCols(const BlockCall& call, Q7TABLE& t);
void FillRows(const BlockCall& call, Q7TABLE& t, RowPass pass);
void FillTableEnd(const BlockCall& call, Q7TABLE& t);

// Layout (table_layout.cpp).
// Lays the cell's text out into its lines (none for no text); sets its
// height (lines written) and, when measuring, its width (as grown).
void LayoutCell(const BlockCall& call, const Q7TABLE& t, int row, TBLCELL& cell, const std::string& text,
                RowPass pass);
// The width a cell over columns col .. col + moreCols takes.
int16_t SpanWidth(const Q7TABLE& t, int col, int moreCols);
// Columns widened to their widest cells, spanning cells' included; every
// cell then takes the width of its columns.
void ExpandCols(Q7TABLE& t);
void CalcRowSpan(Q7TABLE& t);
// The heights of AUTO and MIN rows (a MIN row at least its HEIGHT) from
// their cells; EXACT rows keep their HEIGHT.
void MaxAutoRows(Q7TABLE& t);
void FormatTCap(const BlockCall& call, Q7TABLE& t);

// Writing (table_block.cpp).
void WriteStruct(const BlockCall& call, const Q7TABLE& t);

// A structural error of a table: the message with the component "BIF",
// then the conversion ends.
[[noreturn]] void tableFails(const BlockCall& call, int number, const std::string& insert);

}  // namespace qvx::conv
