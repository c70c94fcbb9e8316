// Table layout: cell measuring and formatting, column widths, row heights, the caption's box.
#include <algorithm>

#include "table.h"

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
  tf.eSpace = t.pTblRowArray[row].hsType;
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

void ExpandCols(Q7TABLE& t) {
  for (int c = 0; c < t.sColCnt; ++c) {
    TBLCOL& col = t.pTblColArray[c];
    for (int r = 0; r < t.sRowCnt; ++r) {
      const TBLCELL& cell = t.cell(r, c);
      if (cell.fReal && cell.sMoreCols == 0) col.sWidth = std::max(col.sWidth, cell.sWidth);
    }
    for (int r = 0; r < t.sRowCnt; ++r) {
      TBLCELL& cell = t.cell(r, c);
      if (cell.fReal && cell.sMoreCols == 0) cell.sWidth = col.sWidth;
    }
  }
  // A spanning cell keeps up with the columns it covers, or the grid drawn
  // from the columns would not meet its lines.
  for (int r = 0; r < t.sRowCnt; ++r)
    for (int c = 0; c < t.sColCnt; ++c) {
      TBLCELL& cell = t.cell(r, c);
      if (cell.fReal && cell.sMoreCols > 0) cell.sWidth = std::max(cell.sWidth, SpanWidth(t, c, cell.sMoreCols));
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
    if (row.hsType != AUTO) continue;
    int16_t height = 1;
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
    if ((cap.hAlign == LEFT || cap.hAlign == CENTER) && line.size() < static_cast<size_t>(width))
      line.append(static_cast<size_t>(width) - line.size(), ' ');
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
