// Table layout: cell measuring and formatting, column widths, row heights, the caption's box.
#include <algorithm>

#include "table.h"
#include "bif/format/textfmt_edit.h"

namespace qvx::conv {

void LayoutCell(const BlockCall& call, const Q7TABLE& t, int row, TBLCELL& cell, const std::string& text,
                RowPass pass) {
  cell.puzText.clear();
  if (text.empty()) {
    cell.sHeight = 0;
    return;
  }
  const bool measure = pass == RowPass::Measure;
  OwnedBuffer in(createBuffer(static_cast<uint32_t>(text.size() + 1), &call.conv.sink));
  OwnedBuffer out(createBuffer(static_cast<uint32_t>(text.size() + 64), &call.conv.sink));
  bufferPutString(text.c_str(), in.get());
  std::string alignChar = cell.ucAlignChar;
  TFSTRUCT tf{};
  tf.bFlow = 1;
  tf.bNoLeftJust = 1;
  tf.bExpandCells = measure ? 1 : 0;
  // Every line of the cell goes into the block, an EXACT row's too: pass 1
  // shows the row's HEIGHT and reports what it leaves out, where the text
  // formatter would drop the lines past HEIGHT without a word.
  tf.eSpace = t.pTblRowArray[row].hsType == EXACT ? MIN : t.pTblRowArray[row].hsType;
  tf.eAlign = cell.hAlign;
  tf.ucAlignChar = alignChar.data();
  tf.usWidth = static_cast<uint16_t>(std::max<int16_t>(cell.sWidth, 1));
  tf.usHeight = static_cast<uint16_t>(std::max<int16_t>(measure ? t.pTblRowArray[row].sHeight : cell.sHeight, 0));
  tf.eLBorder = tf.eRBorder = tf.eTBorder = tf.eBBorder = NONE;
  TxtFmt(call.conv, &tf, in.get(), out.get());
  cell.puzText = out->bufferPtr;
  cell.sHeight = static_cast<int16_t>(tf.usHeight);
  if (measure) cell.sWidth = static_cast<int16_t>(tf.usWidth);
}

int16_t SpanWidth(const Q7TABLE& t, int col, int moreCols) {
  int width = moreCols - 1;
  for (int k = col; k <= col + moreCols; ++k) {
    const TBLCOL& c = t.pTblColArray[k];
    width += c.sWidth;
    if (k > col) width += c.sLGutter;
    if (k < col + moreCols) width += c.sRGutter;
  }
  return static_cast<int16_t>(std::min(width, 32767));
}

namespace {

// Widens the columns that a spanning cell covers until its measured width
// (grown to its longest word) fits them, the need spread evenly and the
// first columns taking what does not divide. Pass 1 draws a cell at the
// width of its columns: a cell wider than they are would be cut.
void widenCoveredColumns(Q7TABLE& t, int col, int16_t measured, int moreCols) {
  const int need = measured - SpanWidth(t, col, moreCols);
  if (need <= 0) return;
  const int columns = moreCols + 1;
  for (int k = 0; k < columns; ++k) {
    int16_t& width = t.pTblColArray[col + k].sWidth;
    const int share = need / columns + (k < need % columns ? 1 : 0);
    width = static_cast<int16_t>(std::min(width + share, 32767));
  }
}

}  // namespace

void ExpandCols(Q7TABLE& t) {
  for (int c = 0; c < t.sColCnt; ++c) {
    TBLCOL& col = t.pTblColArray[c];
    for (int r = 0; r < t.sRowCnt; ++r) {
      const TBLCELL& cell = t.cell(r, c);
      if (cell.fReal && cell.sMoreCols == 0) col.sWidth = std::max(col.sWidth, cell.sWidth);
    }
  }
  for (int r = 0; r < t.sRowCnt; ++r)
    for (int c = 0; c < t.sColCnt; ++c) {
      const TBLCELL& cell = t.cell(r, c);
      if (cell.fReal && cell.sMoreCols > 0) widenCoveredColumns(t, c, cell.sWidth, cell.sMoreCols);
    }
  // Every cell takes the width of its columns, so that the grid drawn from
  // the columns meets its lines.
  for (int r = 0; r < t.sRowCnt; ++r)
    for (int c = 0; c < t.sColCnt; ++c) {
      TBLCELL& cell = t.cell(r, c);
      if (cell.fReal)
        cell.sWidth = cell.sMoreCols == 0 ? t.pTblColArray[c].sWidth : SpanWidth(t, c, cell.sMoreCols);
    }
}

void CalcRowSpan(Q7TABLE& t) {
  for (int r = 0; r < t.sRowCnt; ++r)
    for (int c = 0; c < t.sColCnt; ++c) {
      TBLCELL& cell = t.cell(r, c);
      if (!cell.fReal) continue;
      for (int k = 1; k <= cell.sMoreRows; ++k) cell.sHeight = static_cast<int16_t>(cell.sHeight + t.cell(r + k, c).sHeight);
    }
}

void MaxAutoRows(Q7TABLE& t) {
  for (int r = 0; r < t.sRowCnt; ++r) {
    TBLROW& row = t.pTblRowArray[r];
    // A MIN row is at least its HEIGHT and grows with its cells like an
    // AUTO row: keeping HEIGHT would show a tall cell's first lines only.
    if (row.hsType == EXACT) continue;
    int16_t height = row.hsType == MIN ? std::max<int16_t>(row.sHeight, 1) : int16_t{1};
    for (int c = 0; c < t.sColCnt; ++c) {
      TBLCELL& cell = t.cell(r, c);
      if (cell.fReal && cell.sMoreRows > 0) {
        const int16_t share =
            cell.sHeight > cell.sMoreRows ? static_cast<int16_t>(cell.sHeight / (cell.sMoreRows + 1)) : int16_t{1};
        cell.sHeight = share;
        for (int k = 1; k <= cell.sMoreRows; ++k) t.cell(r + k, c).sHeight = share;
      }
      height = std::max(height, cell.sHeight);
    }
    row.sHeight = height;
  }
}

namespace {

constexpr char kHoriz = '\xC4', kVert = '\xB3', kTopLeft = '\xDA', kTopRight = '\xBF', kBottomLeft = '\xC0',
               kBottomRight = '\xD9';

std::string ruleLine(const std::string& indent, bool left, bool right, int width, char leftCorner,
                     char rightCorner) {
  std::string line = indent + (left ? leftCorner : ' ') + std::string(static_cast<size_t>(width), kHoriz);
  if (right) line += rightCorner;
  return line;
}

// The characters a laid-out line shows: its inline tags show nothing (an
// index entry's text included), a literal tag start character shows one.
size_t shownLength(const std::string& line, TagMarks marks) {
  size_t shown = 0;
  for (size_t pos = 0; pos < line.size();) {
    size_t end = 0;
    const int16_t code = static_cast<unsigned char>(line[pos]) == marks.start
                             ? tagAtPos(line, pos, marks, end)
                             : static_cast<int16_t>(TOK_TEXT);
    if (code == TOK_TEXT) {
      ++shown;
      ++pos;
      continue;
    }
    if (code == TAG_LT) ++shown;
    pos = end;
  }
  return shown;
}

}  // namespace

void FormatTCap(const BlockCall& call, Q7TABLE& t) {
  TBLCAP& cap = t.pTblCaption;
  int width = t.sColCnt - 1;
  for (const TBLCOL& c : t.pTblColArray) width += c.sWidth + c.sLGutter + c.sRGutter;
  Layout layout;
  layout.width = static_cast<uint16_t>(std::clamp(width, 1, 65535));
  layout.align = cap.hAlign;
  layout.offset = static_cast<uint16_t>(cap.sOff);
  layout.flow = true;
  layout.allowBreak = true;
  const std::string text = layoutText(call, layout, cap.puzUnText);

  const std::string indent(static_cast<size_t>(std::max(0, t.sLeftOff + call.g().usOffset)), ' ');
  const bool left = cap.bLeft != NONE, right = cap.bRight != NONE;
  std::string box;
  if (cap.bTop != NONE) box = ruleLine(indent, left, right, width, kTopLeft, kTopRight) + '\n';
  size_t start = 0;
  while (true) {
    const size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const size_t shown = shownLength(line, tagMarks(call.g()));
    if ((cap.hAlign == LEFT || cap.hAlign == CENTER) && shown < static_cast<size_t>(width))
      line.append(static_cast<size_t>(width) - shown, ' ');
    box += indent + (left ? kVert : ' ') + line;
    if (right) box += kVert;
    if (end == std::string::npos) break;
    box += '\n';
    start = end + 1;
  }
  if (cap.bBottom != NONE) box += '\n' + ruleLine(indent, left, right, width, kBottomLeft, kBottomRight);
  cap.puzFmtText = box;
}

}  // namespace qvx::conv
