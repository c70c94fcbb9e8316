// Reading a table from the BIF: its attributes, columns, caption, rows and cells.
#include <algorithm>
#include <cstdio>

#include "ground/context/abort.h"
#include "bif/reader/bif_tokenizer.h"
#include "ground/context/convmsg.h"
#include "pass0/pass0.h"
#include "pass0/pass0_handlers.h"
#include "qvx/qvxmem.h"
#include "table.h"
#include "qvx/msgnumbers.h"

namespace qvx::conv {

// Callers count on this not returning. FillHeader, for one, divides by the column count right
// after its check for 0.
void tableFails(const BlockCall& call, int number, const std::string& insert) {
  abortBlock(call, kCompBif, number, insert, -msgno::kBookBuildWasStopped);
}

namespace {

// A place in the input to come back to (the rows are read twice, a caption
// tag may have no text).
struct InputMark {
  long position;
  uint32_t line;
};

InputMark markInput(const BlockCall& call) { return {call.input().tell(), call.conv.pass0.lineNumber}; }

// The line number goes back together with the position; otherwise lines read twice would be
// counted twice and later messages would name the wrong line.
void backTo(const BlockCall& call, const InputMark& mark) {
  call.input().seek(mark.position);
  call.conv.pass0.lineNumber = mark.line;
}

// Reads what is left of a tag up to its end character.
void skipTagRest(const BlockCall& call) {
  // The values are read only to get past them. The end of the input stops the loop too, so a tag
  // that is cut off cannot keep it running.
  OwnedBuffer value(createBuffer(64, &call.conv.sink));
  int32_t code;
  do code = GetAttribute(value.get(), call.in(), call.conv);
  while (code != TOK_TAG_END && code != TOK_EOF);
}

// A tag that only marks structure inside a table (THEAD, /TBLCOL, /TCAP,
// /THEAD): passed over, with the attributes such a tag takes anywhere.
void passOver(const BlockCall& call) { HandleDiscard(call); }

// Any value other than "none", in whatever case, counts as a solid line.
BORDER lineOf(const std::string& value) { return equalsNoCase(unquoted(value), "none") ? NONE : SOLID; }
int16_t clampedCount(int32_t n) { return static_cast<int16_t>(std::clamp<int32_t>(n, 0, kMaxTableRows)); }

// The counts come back in 32 bits, so that FillHeader can check them before they are narrowed. A
// count that the tag lacks stays 0 and is refused there.
void readTableAttributes(const BlockCall& call, Q7TABLE& t, int32_t& cols, int32_t& rows) {
  std::string refused;
  const bool ok = readAttributes(
      call,
      [&](int32_t code, const std::string& value) {
        switch (code) {
          case ATTR_ID: t.puzID = value; return true;
          case ATTR_BLINES: t.sBLines = static_cast<int16_t>(linesOf(numberOf(value))); return true;
          case ATTR_LEFTOFF: t.sLeftOff = static_cast<int16_t>(columnsOf(numberOf(value))); return true;
          case ATTR_COLCOUNT: cols = numberOf(value); return true;
          case ATTR_ROWCOUNT: rows = numberOf(value); return true;
          default: return false;
        }
      },
      refused);
  if (!ok) tableFails(call, -msgno::kTABLEOrTCAPTagHasAttributeItDoes, refused);
}

// Starts from an empty caption, so a second TCAP replaces the first one completely and no
// attribute of the first is left over. `follows` decides whether WriteStruct puts the caption
// paragraph before or after the table.
void readCaption(const BlockCall& call, TBLCAP& cap, bool follows) {
  cap = TBLCAP{};
  cap.fID = true;
  cap.fFollows = follows;
  cap.sHeight = 1;
  std::string refused;
  const bool ok = readAttributes(
      call,
      [&](int32_t code, const std::string& value) {
        const std::string v = unquoted(value);
        switch (code) {
          case ATTR_HALIGN:
            if (equalsNoCase(v, "center")) cap.hAlign = CENTER;
            else if (equalsNoCase(v, "right")) cap.hAlign = RIGHT;
            else cap.hAlign = LEFT;
            return true;
          case ATTR_ID: cap.puzID = value; return true;
          case ATTR_FLOFFSET: cap.sFLOff = static_cast<int16_t>(columnsOf(numberOf(value))); return true;
          case ATTR_OFFSET: cap.sOff = static_cast<int16_t>(columnsOf(numberOf(value))); return true;
          case ATTR_BLINES: cap.sBLines = static_cast<int16_t>(linesOf(numberOf(value))); return true;
          case ATTR_TBORDER: cap.bTop = lineOf(value); return true;
          case ATTR_BBORDER: cap.bBottom = lineOf(value); return true;
          case ATTR_RBORDER: cap.bRight = lineOf(value); return true;
          case ATTR_LBORDER: cap.bLeft = lineOf(value); return true;
          default: return false;
        }
      },
      refused);
  if (!ok) tableFails(call, -msgno::kTABLEOrTCAPTagHasAttributeItDoes, refused);
  // The text is optional. If the next token is something else, such as the caption's end tag, the
  // input goes back so that the caller's loop gets to see it.
  const InputMark mark = markInput(call);
  if (call.next() == TOK_TEXT && hasText(call.text())) cap.puzUnText = call.text();
  else backTo(call, mark);
}

void readColumn(const BlockCall& call, Q7TABLE& t, TBLCOL& col) {
  std::string refused;
  const bool ok = readAttributes(
      call,
      [&](int32_t code, const std::string& value) {
        switch (code) {
          case ATTR_WIDTH: {
            // A WIDTH that comes to less than one character is replaced by the default width,
            // which FillHeader must have set by now.
            const int16_t w = TWIPs2Chars(numberOf(value));
            col.sWidth = w < 1 ? t.defaultWidth : w;
            return true;
          }
          case ATTR_LGUTTER: col.sLGutter = static_cast<int16_t>(columnsOf(numberOf(value))); return true;
          case ATTR_RGUTTER: col.sRGutter = static_cast<int16_t>(columnsOf(numberOf(value))); return true;
          default: return false;
        }
      },
      refused);
  if (!ok) tableFails(call, -msgno::kTBLCOLTagHasAttributeItDoesNotTake, refused);
}

// Runs in the measuring pass only; the second pass works with the values stored here.
void readRowTag(const BlockCall& call, TBLROW& row) {
  std::string refused;
  const bool ok = readAttributes(
      call,
      [&](int32_t code, const std::string& value) {
        const std::string v = unquoted(value);
        switch (code) {
          case ATTR_HEIGHT: row.sHeight = std::max<int16_t>(1, static_cast<int16_t>(linesOf(numberOf(value)))); return true;
          case ATTR_HEIGHTSPACE:
            // Any value besides "auto" and "min" makes the row EXACT, and MaxAutoRows then leaves
            // its height alone.
            row.hsType = equalsNoCase(v, "auto") ? AUTO : equalsNoCase(v, "min") ? MIN : EXACT;
            return true;
          case ATTR_TOPGUTTER: row.sTopGutter = static_cast<int16_t>(linesOf(numberOf(value))); return true;
          case ATTR_BOTGUTTER: row.sBottomGutter = static_cast<int16_t>(linesOf(numberOf(value))); return true;
          case ATTR_TBLHEAD: row.fTblHeader = equalsNoCase(v, "yes"); return true;
          default: return false;
        }
      },
      refused);
  if (!ok) tableFails(call, -msgno::kTBLROWTagHasAttributeItDoesNotTake, refused);
  // Done after all attributes are in, because HEIGHT may come before or after HEIGHTSPACE. An AUTO
  // row starts from one line whatever its HEIGHT says, and MaxAutoRows lets it grow with its
  // cells.
  if (row.hsType == AUTO) row.sHeight = 1;
}

// MORECOLS and MOREROWS as read, capped at the table's edge.
int16_t spanWithin(const MessageSink& sink, int32_t asked, int32_t room, const char* name) {
  // A negative value counts as 0. One that is too large is reported and cut to the room left, and
  // the conversion goes on.
  if (asked <= room) return static_cast<int16_t>(std::max<int32_t>(asked, 0));
  convMessage(sink, kCompBif, msgno::kTableCellReachesPastTablesEdgeItsValue, "%s%d", name, room);
  return static_cast<int16_t>(room);
}

void readCellAttributes(const BlockCall& call, const Q7TABLE& t, int r, int c, TBLCELL& cell) {
  std::string refused;
  int32_t moreRows = 0, moreCols = 0;
  const bool ok = readAttributes(
      call,
      [&](int32_t code, const std::string& value) {
        const std::string v = unquoted(value);
        switch (code) {
          case ATTR_MOREROWS: moreRows = numberOf(value); return true;
          case ATTR_MORECOLS: moreCols = numberOf(value); return true;
          case ATTR_VALIGN: cell.vAlign = equalsNoCase(v, "top") ? TOP : equalsNoCase(v, "middle") ? MIDDLE : BOTTOM; return true;
          case ATTR_HALIGN:
            cell.hAlign = equalsNoCase(v, "left")     ? LEFT
                          : equalsNoCase(v, "center") ? CENTER
                          : equalsNoCase(v, "right")  ? RIGHT
                                                      : CHARACTER;
            return true;
          case ATTR_ALIGNCHAR: cell.ucAlignChar = value; return true;
          case ATTR_TOPLINE: cell.bTop = lineOf(value); return true;
          case ATTR_BOTLINE: cell.bBottom = lineOf(value); return true;
          case ATTR_RIGHTLINE: cell.bRight = lineOf(value); return true;
          case ATTR_LEFTLINE: cell.bLeft = lineOf(value); return true;
          case ATTR_SHADING: return true;
          default: return false;
        }
      },
      refused);
  if (!ok) tableFails(call, -msgno::kTBLENTRYTagHasAttributeItDoesNotTake, refused);
  // The room is what lies below and to the right of the cell. In a table of 4 columns, a cell at c
  // = 2 has 4 - 1 - 2 = 1 column left, so MORECOLS 3 becomes 1. The layout steps use the spans as
  // indexes into the cell matrix without a check of their own and depend on this cap.
  cell.sMoreRows = spanWithin(call.conv.sink, moreRows, t.sRowCnt - 1 - r, "MOREROWS");
  cell.sMoreCols = spanWithin(call.conv.sink, moreCols, t.sColCnt - 1 - c, "MORECOLS");
}

// The cell's text (dropped unless `keep`), then its end tag.
void readCellEnd(const BlockCall& call, bool keep, std::string& text) {
  // An empty cell goes straight to its end tag, and `text` then stays as the caller passed it.
  int16_t token = call.next();
  if (token == TOK_TEXT) {
    if (keep && hasText(call.text())) text = call.text();
    token = call.next();
  }
  if (token != TAG_E_TBLENTRY || !tagEndFollows(call))
    tableFails(call, -msgno::kTableCellMustEndWithTBLENTRY, quoted(call.text()));
}

void expectEntry(const BlockCall& call) {
  if (call.next() != TAG_TBLENTRY) tableFails(call, -msgno::kTBLENTRYTagIsDueForNextCellOf, quoted(call.text()));
}

// Entries of the row from here to its end (the input goes back after).
int countRowEntries(const BlockCall& call) {
  const InputMark mark = markInput(call);
  int entries = 0;
  // A new row, the end of the table or the end of the input stops the count too, so a row without
  // its end tag does not take in the entries of the next one. The error itself is left to the
  // reading that follows.
  for (int16_t token = call.next(); token != TAG_E_TBLROW && token != TAG_TBLROW && token != TAG_E_TABLE &&
                                    token != TOK_EOF;
       token = call.next()) {
    if (token == TAG_TBLENTRY) ++entries;
    // A text token has no attributes; skipping to a tag end after it would swallow the next tag.
    if (token != TOK_TEXT) skipTagRest(call);
  }
  backTo(call, mark);
  return entries;
}

// The entries a writer put down for columns that a spanning cell covers.
void skipCoveredEntries(const BlockCall& call, int r, int from, int count, RowPass pass) {
  std::string dropped;
  for (int c = from; c < from + count; ++c) {
    expectEntry(call);
    skipTagRest(call);
    readCellEnd(call, false, dropped);
    // Both passes must consume these entries to stay in step, but only the first reports them, so
    // that each message appears once.
    if (pass == RowPass::Measure)
      convMessage(call.conv.sink, kCompBif, msgno::kEntryOfRowColumnLiesUnderCellThat, "%d%d", r + 1, c + 1);
  }
}

// A real cell covering columns to its right: those become covered cells.
// A column that a cell from the row above still spans is taken already: two
// cells would claim it, and one of them would lose its text and its lines.
void coverColumns(const BlockCall& call, Q7TABLE& t, int r, int c) {
  TBLCELL& cell = t.cell(r, c);
  // All columns are checked before the loop below changes any cell of the row. A covered column is
  // taken if the cell above it still has rows to span.
  for (int k = 1; k <= cell.sMoreCols; ++k)
    if (r > 0 && t.cell(r - 1, c + k).sMoreRows > 0) {
      convMessage(call.conv.sink, kCompBif, -msgno::kTwoCellsOfTableClaimRowColumnCell, "%d%d", r + 1, c + k + 1);
      Q7Abort(-msgno::kBookBuildWasStopped);
    }
  for (int k = 1; k <= cell.sMoreCols; ++k) {
    TBLCELL& covered = t.cell(r, c + k);
    covered = TBLCELL{};
    // Covered cells carry the row span as well, so that the next row finds every column of the
    // block taken. With MORECOLS 1 and MOREROWS 1 at row 0, column 0, the cell to its right gets 1
    // too, and both cells below become continuations with 1 - 1 = 0 rows left.
    covered.sMoreRows = cell.sMoreRows;
  }
  cell.sWidth = SpanWidth(t, c, cell.sMoreCols);
}

// Reads one entry whose tag has just been taken. The measuring pass decides whether the cell is
// real and stores its attributes; the second pass changes neither and only lays the text out
// again.
void readCell(const BlockCall& call, Q7TABLE& t, int r, int c, RowPass pass) {
  TBLCELL& cell = t.cell(r, c);
  std::string text;
  if (pass == RowPass::Format) {
    // The attributes are in the model since the first pass. Only the text is read again, as the
    // model keeps it just in its laid-out form.
    skipTagRest(call);
    readCellEnd(call, cell.fReal, text);
    if (cell.fReal) LayoutCell(call, t, r, cell, text, pass);
    return;
  }
  const TBLCELL* above = r > 0 ? &t.cell(r - 1, c) : nullptr;
  // The cell lies under one that spans down from above, so its own attributes and text are
  // dropped. The count falls by one per row: a cell with MOREROWS 2 leaves 1 and then 0 below it,
  // and the row after that has a cell of its own again.
  if (above != nullptr && above->sMoreRows > 0) {
    cell = TBLCELL{};
    cell.sMoreRows = static_cast<int16_t>(above->sMoreRows - 1);
    skipTagRest(call);
    readCellEnd(call, false, text);
    return;
  }
  cell = TBLCELL{};
  cell.fReal = true;
  cell.sWidth = t.pTblColArray[c].sWidth;
  // The order matters: coverColumns needs the capped spans from the attributes, and LayoutCell
  // needs the width that coverColumns sets.
  readCellAttributes(call, t, r, c, cell);
  coverColumns(call, t, r, c);
  readCellEnd(call, true, text);
  LayoutCell(call, t, r, cell, text, pass);
}

void readCells(const BlockCall& call, Q7TABLE& t, int r, RowPass pass) {
  TBLROW& row = t.pTblRowArray[r];
  // A row with as many entries as the table has columns has written out its covered cells as well.
  // With 4 columns and one cell of MORECOLS 1, 3 entries mean that the covered one was left out, 4
  // that it is there. The answer is kept in the row, so the second pass reads the same way.
  if (pass == RowPass::Measure) row.coveredEntries = countRowEntries(call) == t.sColCnt;
  for (int c = 0; c < t.sColCnt;) {
    TBLCELL& cell = t.cell(r, c);
    const bool continuation = r > 0 && t.cell(r - 1, c).sMoreRows > 0;
    expectEntry(call);
    readCell(call, t, r, c, pass);
    // Only a real cell moves on past its covered columns. In the rows below it, every column of
    // the span needs an entry of its own.
    const int covered = cell.fReal ? cell.sMoreCols : 0;
    if (row.coveredEntries && !continuation && covered > 0) skipCoveredEntries(call, r, c + 1, covered, pass);
    c += 1 + covered;
  }
}

}  // namespace

// Sets the counts, the default width and the sizes of the arrays, which all later steps rely on.
// The default width shares 73 less the column count among the columns: 5 columns get 68 / 5 = 13
// each, while 50 columns would get 23 / 50 = 0 and are raised to 1.
void FillHeader(const BlockCall& call, Q7TABLE& t) {
  int32_t cols = 0, rows = 0;
  readTableAttributes(call, t, cols, rows);
  if (cols <= 0 || rows <= 0) tableFails(call, -msgno::kTableNeedsCOLCOUNTAndROWCOUNTAbove0, "");
  // Refused before anything is sized from them.
  if (cols > kMaxTableCols || rows > kMaxTableRows)
    abortBlock(call, kCompBif, -msgno::kTableIsTooLargeColumnsAndRowsTable,
               std::to_string(cols) + " x " + std::to_string(rows), -msgno::kBookBuildWasStopped);
  t.sColCnt = static_cast<int16_t>(cols);
  t.sRowCnt = clampedCount(rows);
  // At least one character, so that a table of many columns still lays its
  // cells out.
  t.defaultWidth = static_cast<int16_t>(std::max(1, (73 - cols) / cols));
  t.pTblColArray.assign(static_cast<size_t>(cols), TBLCOL{});
  t.pTblRowArray.assign(static_cast<size_t>(rows), TBLROW{});
  // The arrays keep this size from here on, so references to cells and rows stay valid while the
  // table is read. The limits above allow at most 127 x 32767 = 4161409 cells.
  t.pTblCellMatrix.assign(static_cast<size_t>(cols) * static_cast<size_t>(rows), TBLCELL{});
}

void FillCols(const BlockCall& call, Q7TABLE& t) {
  // Exactly one TBLCOL is taken per column. A caption may stand before any of them and is marked
  // as coming before the table. The end tag of the last column is left for FillRows to pass over.
  for (TBLCOL& col : t.pTblColArray) {
    int16_t token = call.next();
    while (token == TAG_E_TBLCOL || token == TAG_TCAP || token == TAG_E_TCAP) {
      if (token == TAG_TCAP) readCaption(call, t.pTblCaption, false);
      else passOver(call);
      token = call.next();
    }
    if (token != TAG_TBLCOL) tableFails(call, -msgno::kTBLCOLTagIsDueForNextColumnOf, quoted(call.text()));
    readColumn(call, t, col);
  }
}

void FillRows(const BlockCall& call, Q7TABLE& t, RowPass pass) {
  // The measuring pass returns here at its end. The second pass does not, and so leaves the input
  // behind the last row, where FillTableEnd goes on.
  const InputMark rowsStart = markInput(call);
  for (int r = 0; r < t.sRowCnt; ++r) {
    int16_t token = call.next();
    while (token == TAG_THEAD || token == TAG_E_TBLCOL) {
      passOver(call);
      token = call.next();
    }
    if (token != TAG_TBLROW) tableFails(call, -msgno::kTBLROWTagIsDueForNextRowOf, quoted(call.text()));
    if (pass == RowPass::Measure) readRowTag(call, t.pTblRowArray[r]);
    else skipTagRest(call);
    readCells(call, t, r, pass);
    // Also catches a row with too many entries, as the next one stands where the end tag is due. A
    // row with too few fails earlier, in expectEntry.
    if (call.next() != TAG_E_TBLROW || !tagEndFollows(call))
      tableFails(call, -msgno::kTableRowMustEndWithTBLROW, quoted(call.text()));
  }
  if (pass == RowPass::Measure) {
    // Needs the measured widths of all rows, so it cannot run before the loop is done. The second
    // pass then breaks each cell's text at its final width, and takes the heights summed by
    // CalcRowSpan as its starting heights.
    ExpandCols(t);
    CalcRowSpan(t);
    backTo(call, rowsStart);
  }
}

// Must run after the second row pass, which leaves the input at the right place. A caption found
// here replaces one read among the columns and is written after the table.
void FillTableEnd(const BlockCall& call, Q7TABLE& t) {
  int16_t token = call.next();
  while (token == TAG_TCAP || token == TAG_E_TCAP || token == TAG_E_THEAD) {
    if (token == TAG_TCAP) readCaption(call, t.pTblCaption, true);
    else passOver(call);
    token = call.next();
  }
  if (token != TAG_E_TABLE || !tagEndFollows(call))
    tableFails(call, -msgno::kTableMustEndWithTABLE, quoted(call.text()));
}

}  // namespace qvx::conv
