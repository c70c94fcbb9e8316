// Tables: the table element with its column definitions, rows and
// entries, the cells that continue a spanned cell, and the caption, which
// may come before the table (held until the table is written) or after it
// (the table waits for it).
#include "state/output.h"
#include "qvx/filt/spill.h"
#include "tags/tags.h"

namespace qvx::bifw {

using namespace qvx::filt;

namespace {

// Writes the table markup of the BIF from the TableDefinition in the current state, which the
// caller fills before each call. A table start either takes in a caption already held in
// CaptionBuffer or sets CaptionPending, and while that flag is set the table's end tag is held
// back. The next table start, or CheckForPendingTableCaptions at a paragraph that is no table
// caption, clears the flag and writes the end tag. Columns, rows and entries are plain tag writers
// whose start and end calls the caller must pair.
constexpr const char* kSolid = "solid";
constexpr int32_t kHeldCaptionSpace = 144;
constexpr int32_t kLeadingCaptionSpace = 288;

// The current column is the index as it stands, so column 1 uses slot 1. A column outside the
// array gives null, which WriteTag_TBLENTRY takes as no span.
const SpannedCellsInfoType* SpanOf(const TableDefinitionType& table) {
  int column = table.CurrentColumn;
  return column >= 0 && column < kMaxSpannedColumns ? &table.SpannedCellsInfo[column] : nullptr;
}

void DefaultEntry(WriterState& w) { WriteTag_TBLENTRY_Default(w); }

void WriteCaptionStart(WriterState& w, int32_t blines) {
  BeginTag(w, TAG_TCAP, 0);
  WriteAttribute_NUMBER(w, ATTR_BLINES, blines, 0);
  EndTag(w, 0);
  WriteNL(w, 0);
}

}  // namespace

void WriteTag_TABLE(WriterState& w, int32_t n, StateType& state) {
  TableDefinitionType& table = state.TableDefinition;
  if (table.CaptionPending) {
    // The flag must be cleared first: WriteTag_TABLE_EndInline returns at once while it is set,
    // and the earlier table would stay open around the new one.
    table.CaptionPending = 0;
    WriteTag_TABLE_EndInline(w, state);
  }
  WriteNL(w, 0);
  BeginTag(w, TAG_TABLE, 0);
  WriteAttribute_CDATA(w, ATTR_ID, CreateID("tbl", n), 0);
  // Two empty paragraphs, a space before of 100 and a last space after of 44 give 2 * 144 + 100 +
  // 44 = 432. The sum is made in 64 bits so that a large paragraph count can't overflow it.
  WriteAttribute_NUMBER(
      w, ATTR_BLINES,
      int64_t{state.EmptyParagraphCount} * 144 + state.SpaceBefore + state.LastParaSpaceAfter, 0);
  WriteAttribute_NUMBER(w, ATTR_COLCOUNT, table.Fixed.ColumnCount, 0);
  WriteAttribute_NUMBER(w, ATTR_ROWCOUNT, table.RowCount, 0);
  EndTag(w, 0);
  WriteNL(w, 0);
  // Both are now part of the table's BLINES; left standing, they would be counted again for what
  // follows.
  state.SpaceBefore = 0;
  state.EmptyParagraphCount = 0;
  if (table.CaptionBuffer != kNoBuffer) {
    WriteCaptionStart(w, kLeadingCaptionSpace);
    MoveBuffer(table.CaptionBuffer, DocumentBuffer(w));
    CloseBuffer(table.CaptionBuffer);
    WriteNL(w, 0);
  } else {
    table.CaptionPending = 1;
  }
}

void WriteTag_TABLE_EndInline(WriterState& w, StateType& state) {
  TableDefinitionType& table = state.TableDefinition;
  if (table.CaptionPending) return;
  WriteNL(w, 0);
  CloseInlineTag(w, TAG_E_TABLE, 0);
  WriteNL(w, 0);
  // The table's footnotes are collected aside and can only follow its end tag, so they wait along
  // with it when a caption is pending.
  if (table.FootnoteBuffer != kNoBuffer) {
    MoveBuffer(table.FootnoteBuffer, DocumentBuffer(w));
    CloseBuffer(table.FootnoteBuffer);
  }
}

void WriteTag_AllTBLCOL(WriterState& w, const StateType& state) {
  const TableDefinitionType& table = state.TableDefinition;
  // A negative count becomes 0 before the cast, which would otherwise turn it into a huge number
  // of columns.
  size_t columns = table.Fixed.ColumnCount > 0 ? static_cast<size_t>(table.Fixed.ColumnCount) : 0;
  // The lists are used only when both cover every column. With 3 columns, 3 widths and 2 gutters,
  // all columns take the fixed width and gutter.
  bool perColumn = table.ColumnWidths.size() >= columns && table.GutterWidths.size() >= columns &&
                   !table.ColumnWidths.empty();
  for (size_t i = 0; i < columns; ++i) {
    BeginTag(w, TAG_TBLCOL, 0);
    WriteAttribute_NUMBER(w, ATTR_WIDTH,
                          perColumn ? table.ColumnWidths[i] : table.Fixed.ColumnWidth, 0);
    WriteAttribute_NUMBER(w, ATTR_LGUTTER, 0, 0);
    WriteAttribute_NUMBER(w, ATTR_RGUTTER,
                          perColumn ? table.GutterWidths[i] : table.Fixed.GutterWidth, 0);
    EndTag(w, 0);
    WriteNL(w, 0);
    CloseInlineTag(w, TAG_E_TBLCOL, 0);
    WriteNL(w, 0);
  }
}

void WriteTag_TBLROW(WriterState& w) {
  BeginTag(w, TAG_TBLROW, 1);
  WriteAttribute_NUMBER(w, ATTR_HEIGHT, 0, 1);
  WriteAttribute_CDATA(w, ATTR_HEIGHTSPACE, "auto", 1);
  WriteAttribute_NUMBER(w, ATTR_TOPGUTTER, 0, 1);
  WriteAttribute_NUMBER(w, ATTR_BOTGUTTER, 0, 1);
  WriteAttribute_CDATA(w, ATTR_TBLHEAD, "no", 1);
  EndTag(w, 1);
  WriteNL(w, 1);
}

void WriteTag_TBLROW_EndInline(WriterState& w) { CloseInlineTag(w, TAG_E_TBLROW, 1); }

void WriteTag_TBLENTRY(WriterState& w, const StateType& state) {
  const TableDefinitionType& table = state.TableDefinition;
  const SpannedCellsInfoType* span = SpanOf(table);
  // The attributes count the rows and columns beyond the first: a span of 3 rows gives 2, and 0 or
  // 1 gives 0.
  int32_t rows = span && span->SpannedRows >= 2 ? span->SpannedRows - 1 : 0;
  int32_t columns = span && span->SpannedColumns >= 2 ? span->SpannedColumns - 1 : 0;
  const char* alignment = table.Alignment == 3 ? "right" : table.Alignment == 2 ? "center" : "left";
  BeginTag(w, TAG_TBLENTRY, 1);
  WriteAttribute_NUMBER(w, ATTR_MOREROWS, rows, 1);
  WriteAttribute_NUMBER(w, ATTR_MORECOLS, columns, 1);
  WriteAttribute_CDATA(w, ATTR_HALIGN, alignment, 1);
  // Border codes are counted from 0, unlike the span slots, so column 1 reads BorderCodes[0].
  int column = table.CurrentColumn - 1;
  if (column >= 0 && static_cast<size_t>(column) < table.BorderCodes.size()) {
    int32_t code = table.BorderCodes[column];
    if (code & 0xF000) WriteAttribute_CDATA(w, ATTR_TOPLINE, kSolid, 1);
    if (code & 0x0F00) WriteAttribute_CDATA(w, ATTR_LEFTLINE, kSolid, 1);
    // Each side has four bits of the code: top, left, bottom, right from the high end. A spanning
    // cell with any border also gets the far side: 0x1100 draws top and left, and with rows > 0
    // the bottom too.
    if ((code & 0x00F0) || (code && rows > 0)) WriteAttribute_CDATA(w, ATTR_BOTLINE, kSolid, 1);
    if ((code & 0x000F) || (code && columns > 0))
      WriteAttribute_CDATA(w, ATTR_RIGHTLINE, kSolid, 1);
  }
  EndTag(w, 1);
  WriteNL(w, 1);
}

void WriteTag_TBLENTRY_Default(WriterState& w) {
  BeginTag(w, TAG_TBLENTRY, 1);
  WriteAttribute_NUMBER(w, ATTR_MOREROWS, 0, 1);
  WriteAttribute_NUMBER(w, ATTR_MORECOLS, 0, 1);
  WriteAttribute_CDATA(w, ATTR_HALIGN, "left", 1);
  EndTag(w, 1);
  WriteNL(w, 1);
}

void WriteTag_TBLENTRY_EndInline(WriterState& w) {
  if (StateType* state = CurrentState(w)) {
    // Highlighting still on is settled inside the entry, before its end tag. The old flags are an
    // argument here, so they are zeroed only afterwards.
    AssertPendingCharacterAttributes(w, 0, state->CharacterAttribute.HighlightFlags);
    state->CharacterAttribute.HighlightFlags = 0;
  }
  WriteNL(w, 1);
  CloseInlineTag(w, TAG_E_TBLENTRY, 1);
  WriteNL(w, 1);
}

void WriteTags_VirtualCell(WriterState& w, StateType& state, int force) {
  TableDefinitionType& table = state.TableDefinition;
  if (table.CurrentColumn > 1 || force) {
    // Forced in column 1, no entry is open yet, so an empty one is written for the close below to
    // match, and the column becomes 2. In column 3 the open entry is just closed. Either way the
    // last entry stays open for the caller to end.
    if (table.CurrentColumn == 1) {
      DefaultEntry(w);
      ++table.CurrentColumn;
    }
    CloseInlineTag(w, TAG_E_TBLENTRY, 1);
  }
  WriteNL(w, 1);
  DefaultEntry(w);
}

void CheckForPendingTableCaptions(WriterState& w) {
  StateType* state = CurrentState(w);
  if (!state) return;
  TableDefinitionType& table = state->TableDefinition;
  const NavigatorType& nav = state->Navigator;
  bool tableCaption = nav.RuleCategory == kCaptionRule && nav.Level == 1;
  // The waiting table is ended before a held caption is written, so that paragraph lands after the
  // table and not inside it.
  if (table.CaptionPending && !tableCaption) {
    table.CaptionPending = 0;
    WriteTag_TABLE_EndInline(w, *state);
  }
  if (table.CaptionBuffer != kNoBuffer) {
    // A caption whose table never came is an ordinary paragraph.
    WriteNL(w, 0);
    BeginTag(w, TAG_P, 0);
    WriteAttribute_NUMBER(w, ATTR_BLINES, kHeldCaptionSpace, 0);
    EndTag(w, 0);
    WriteNL(w, 0);
    MoveBuffer(table.CaptionBuffer, DocumentBuffer(w));
    CloseBuffer(table.CaptionBuffer);
  }
}

}  // namespace qvx::bifw
