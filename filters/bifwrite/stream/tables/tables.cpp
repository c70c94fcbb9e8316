// Tables of the stream: the definition record gives the columns, the text
// between BCM and ECM is collected in a level of its own, row by row and cell
// by cell, and the table is written whole at its end, when its rows are
// counted. After a term-list paragraph a two-column table becomes a
// definition list or, for the second term list, the glossary.
#include "stream/tables/tables.h"

#include <algorithm>
#include <string>

#include "qvx/filt/byteio.h"
#include "qvx/filt/icfread.h"
#include "state/output.h"
#include "state/warnings.h"
#include "stream/input/handlers.h"
#include "stream/input/records.h"
#include "tags/tags.h"

namespace qvx::bifw {

using namespace qvx::filt;

namespace {

namespace tables { constexpr int32_t kTableFlag = 0x8; }  // the record defines a table
constexpr int32_t kFixedColumns = 0x1;   // one width for every column, no per-column values
namespace tables { constexpr int32_t kTwipsPerColumn = 144; }
constexpr int32_t kNarrowestGutter = 73;  // narrower gutters are written as none
constexpr int32_t kFixedGutter = 84;
// A cell spans at most as many rows as a table can hold.
constexpr int32_t kMostSpannedRows = 32767;

enum TermListStatus : uint8_t { kPlainTable = 0, kDefinitionList = 1, kGlossary = 2 };

// Whether another field of the record follows (the record's end is not next).
bool FieldFollows() {
  int c = b_getc();
  if (c != -1) b_unget(c);
  return c != -1 && c != ICF_RS;
}

// The fields of a record read one by one, each only while the record still
// has one: past the record's end, or the stream's, a field reads as missing
// (-1) and nothing more is read. A record that gives a field per column of
// a wide table but ends early can then never keep reading past the end of
// the stream.
class FieldsWhileTheyLast {
 public:
  int32_t dec() { return more() ? get_dec() : -1; }
  int32_t hex() { return more() ? get_hex() : -1; }

 private:
  bool more() {
    left_ = left_ && FieldFollows();
    return left_;
  }
  bool left_ = true;
};

int32_t Scaled(int64_t value, int32_t factor) {
  return static_cast<int32_t>(std::clamp<int64_t>(value * factor, 0, INT32_MAX));
}

// One set of left, right and a third field per column: widths and the
// gutter before each column (the last column's gutter is none). A set cut
// short leaves its other columns without widths.
void ReadColumnSet(TableDefinitionType& table, int32_t factor) {
  int64_t previousRight = 0;
  FieldsWhileTheyLast fields;
  for (size_t i = 0; i < table.ColumnWidths.size(); ++i) {
    int64_t left = std::max(fields.dec(), 0);
    int64_t right = std::max(fields.dec(), 0);
    fields.dec();
    if (i > 0) {
      int32_t gutter = Scaled(left - previousRight, factor);
      table.GutterWidths[i - 1] = gutter < kNarrowestGutter ? 0 : gutter;
    }
    table.ColumnWidths[i] = Scaled(right - left, factor);
    previousRight = right;
  }
  table.GutterWidths.back() = 0;
}

int32_t Average(const std::vector<int32_t>& values) {
  int64_t sum = 0;
  for (int32_t v : values) sum += v;
  return values.empty() ? 0 : static_cast<int32_t>(sum / static_cast<int64_t>(values.size()));
}

void ReadColumns(TableDefinitionType& table) {
  size_t columns = static_cast<size_t>(table.Fixed.ColumnCount);
  table.ColumnWidths.assign(columns, 0);
  table.GutterWidths.assign(columns, 0);
  table.BorderCodes.assign(columns, 0);
  table.TableDataAllocated = 1;
  ReadColumnSet(table, tables::kTwipsPerColumn);
  // A second set, in twips already, is the more exact one.
  if (FieldFollows()) ReadColumnSet(table, 1);
  table.Fixed.ColumnWidth = Average(table.ColumnWidths);
  table.Fixed.GutterWidth = Average(table.GutterWidths);
}

void ReadFixedColumns(TableDefinitionType& table) {
  int64_t first = std::max(get_dec(), 0);
  int64_t second = std::max(get_dec(), 0);
  table.Fixed.ColumnWidth = Scaled(second - first, tables::kTwipsPerColumn);
  if (FieldFollows()) {
    int32_t third = get_dec();
    int32_t fourth = get_dec();
    if (third >= 0 && fourth >= 0) table.Fixed.ColumnWidth = Scaled(int64_t{fourth} - third, 1);
  }
  table.Fixed.GutterWidth = kFixedGutter;
}

void TakeTermList(WriterState& w, StateType& state, TableDefinitionType& table) {
  NavigatorType& nav = state.Navigator;
  if (nav.RuleCategory != kTermListRule) return;
  if (table.Fixed.ColumnCount != 2) {
    ReportWarning(w, kMsgTermListColumns, "%s", "Term List must be 2 column table.");
    return;
  }
  nav.TermListUsed = true;
  table.TermListStatus = nav.Level == 0 ? kDefinitionList : kGlossary;
}

// ---- rows and entries of a plain table ----------------------------------------

TableDefinitionType& DefinitionOf(StateType& level) { return level.AStatePointer->TableDefinition; }

int32_t Columns(const TableDefinitionType& table) { return table.Fixed.ColumnCount; }

void CloseEntry(WriterState& w, TableDefinitionType& table) {
  if (!table.EntryOpen) return;
  WriteTag_TBLENTRY_EndInline(w);
  table.EntryOpen = 0;
}

// Empty entries up to (not including) column `target`: cells the stream
// left out, and cells that a cell spanning rows above covers.
void FillTo(WriterState& w, TableDefinitionType& table, int32_t target) {
  while (table.NextColumn < target && table.NextColumn <= Columns(table)) {
    int32_t& covered = table.CoveredRows[static_cast<size_t>(table.NextColumn)];
    if (covered > 0) --covered;
    WriteTag_TBLENTRY_Default(w);
    WriteTag_TBLENTRY_EndInline(w);
    ++table.NextColumn;
  }
}

void StartRow(WriterState& w, TableDefinitionType& table) {
  ++table.RowCount;
  WriteTag_TBLROW(w);
  table.RowOpen = 1;
  table.NextColumn = 1;
  table.CurrentColumn = 0;
}

// A row always has an entry for every column it does not span across.
void FinishRow(WriterState& w, TableDefinitionType& table) {
  if (!table.RowOpen) return;
  CloseEntry(w, table);
  FillTo(w, table, Columns(table) + 1);
  WriteTag_TBLROW_EndInline(w);
  WriteNL(w, 1);
  table.RowOpen = 0;
}

bool RowsStillCovered(const TableDefinitionType& table) {
  return std::any_of(table.CoveredRows.begin(), table.CoveredRows.end(), [](int32_t n) { return n > 0; });
}

// A cell whose rows go past the table's last row gets the rows it spans,
// so that the table holds what its cells say; but at most as many rows as
// the stream gave the table. A span running further is a damaged count: made
// whole, one cell record could write tens of thousands of rows of every
// column. Answers false when a span was cut short.
bool CompleteSpannedRows(WriterState& w, TableDefinitionType& table) {
  const int32_t mostAdded = table.RowCount;
  for (int32_t added = 0; RowsStillCovered(table); ++added) {
    if (added == mostAdded) return false;
    StartRow(w, table);
    FinishRow(w, table);
  }
  return true;
}

// The columns a new cell at `column` may span: as asked, but within the
// table and short of a column that a cell above still covers.
int32_t ColumnsSpanned(const TableDefinitionType& table, int32_t column, int32_t asked) {
  int32_t span = 1;
  while (span < asked && column + span <= Columns(table) &&
         table.CoveredRows[static_cast<size_t>(column + span)] == 0)
    ++span;
  return span;
}

int AlignmentOf(int32_t field) { return field == 2 || field == 3 ? field : 0; }

void StartEntry(WriterState& w, TableDefinitionType& table, StateType& owner, int32_t spanColumns,
                int32_t spanRows, bool continuation, int32_t alignment) {
  int32_t column = table.NextColumn;
  table.CurrentColumn = column;
  int32_t& covered = table.CoveredRows[static_cast<size_t>(column)];
  if (covered > 0) {
    // The cell below a cell spanning rows: an entry of its own, which the
    // spanning cell covers.
    --covered;
    WriteTag_TBLENTRY_Default(w);
    ++table.NextColumn;
    table.EntryOpen = 1;
    return;
  }
  if (continuation || column >= kMaxSpannedColumns) spanColumns = spanRows = 1;
  spanColumns = ColumnsSpanned(table, column, spanColumns);
  spanRows = std::clamp(spanRows, 1, kMostSpannedRows);
  if (column < kMaxSpannedColumns)
    table.SpannedCellsInfo[static_cast<size_t>(column)] = {spanColumns, spanColumns, spanRows};
  for (int32_t c = column; c < column + spanColumns; ++c) table.CoveredRows[static_cast<size_t>(c)] = spanRows - 1;
  table.Alignment = AlignmentOf(alignment);
  switch (ScanCellForAlignment()) {
    case 1: table.Alignment = 0; break;
    case 2: table.Alignment = 2; break;
    case 3: table.Alignment = 3; break;
    default: break;
  }
  WriteTag_TBLENTRY(w, owner);
  table.NextColumn = column + spanColumns;
  table.EntryOpen = 1;
}

struct CellRecord {
  int32_t column;
  int32_t spanColumns;
  int32_t spanRows;
  int32_t continuation;
  int32_t alignment;
};

// A cell of a plain table. A cell in a column that the open entry spans,
// or past the last column, has no entry of its own: its text joins the
// open entry, so nothing of it is lost.
void PlainCell(WriterState& w, TableDefinitionType& table, StateType& owner,
               const CellRecord& cell) {
  if (!table.RowOpen) StartRow(w, table);
  if (table.EntryOpen && (cell.column < table.NextColumn || table.NextColumn > Columns(table))) return;
  CloseEntry(w, table);
  FillTo(w, table, std::min(cell.column, Columns(table)));
  if (table.NextColumn > Columns(table)) return;
  StartEntry(w, table, owner, cell.spanColumns, cell.spanRows, cell.continuation != 0,
             cell.alignment);
}

// A cell of a definition list or of the glossary: the first row gives the
// list's headings.
void TermListCell(WriterState& w, const TableDefinitionType& table, int32_t column) {
  bool term = column <= 1;
  if (table.TermListStatus == kGlossary) {
    term ? WriteTag_GT(w) : WriteTag_GD(w);
  } else if (table.RowCount <= 1) {
    term ? WriteTag_DTHD(w) : WriteTag_DDHD(w);
  } else {
    term ? WriteTag_DT(w) : WriteTag_DD(w);
  }
}

// ---- the end of the table -------------------------------------------------------------

// Levels opened inside the table and never closed end with it.
void CloseLevelsAbove(WriterState& w, const StateType* level) {
  while (w.StateOverflow > 0 || CurrentState(w) != level) {
    int buffer = PopState(w);
    if (buffer == kNoBuffer) continue;
    MoveBuffer(buffer, DocumentBuffer(w));
    CloseBuffer(buffer);
  }
}

void AppendTo(int& target, int& buffer) {
  if (buffer == kNoBuffer) return;
  if (target == kNoBuffer) {
    target = buffer;
    buffer = kNoBuffer;
    return;
  }
  MoveBuffer(buffer, target);
  CloseBuffer(buffer);
}

void WritePlainTable(WriterState& w, StateType& owner, int& text, int& footnotes) {
  TableDefinitionType& table = owner.TableDefinition;
  if (table.RowCount == 0) {
    // No cell came: there is no table, only whatever text stood there.
    MoveBuffer(text, DocumentBuffer(w));
  } else {
    ++w.TableCount;
    WriteTag_TABLE(w, w.TableCount, owner);
    WriteTag_AllTBLCOL(w, owner);
    MoveBuffer(text, DocumentBuffer(w));
  }
  AppendTo(table.FootnoteBuffer, footnotes);
  if (table.RowCount == 0) {
    MoveBuffer(table.FootnoteBuffer, DocumentBuffer(w));
    CloseBuffer(table.FootnoteBuffer);
  } else {
    WriteTag_TABLE_EndInline(w, owner);
  }
}

void WriteDefinitionList(WriterState& w, StateType& owner, int& text, int& footnotes) {
  WriteTag_DL(w, owner);
  MoveBuffer(text, DocumentBuffer(w));
  WriteTag_DL_EndInline(w);
  if (footnotes != kNoBuffer) MoveBuffer(footnotes, DocumentBuffer(w));
}

}  // namespace

void FreeTableData(TableDefinitionType& table) {
  table.ColumnWidths.clear();
  table.GutterWidths.clear();
  table.BorderCodes.clear();
  table.TableDataAllocated = 0;
}

StateType* TableLevel(WriterState& w) {
  for (int below = 0; StateType* state = StateBelow(w, below); ++below)
    if (state->DocID == kTableCell && state->AStatePointer) return state;
  return nullptr;
}

int ScanCellForAlignment() {
  std::string seen;
  int found = 0;
  auto next = [&seen] {
    int c = b_getc();
    if (c != -1) seen.push_back(static_cast<char>(c));
    return c;
  };
  for (int c = next(); c == ICF_ESC; c = next()) {
    if (next() != ICF_GS) break;
    std::string code;
    for (int i = 0; i < 3; ++i) {
      int part = next();
      if (part < 32) break;
      code.push_back(static_cast<char>(part));
    }
    if (code.size() != 3 || code == "HCB" || code == "BRO" || code == "BCO" || code == "ECM") break;
    if (code == "CTX" || code == "BCA") found = 2;
    if (code == "AFR" || code == "BRA") found = 3;
    if (code == "ERJ") found = 1;
    // The rest of the record, nested records included.
    int depth = 0;
    for (int b = next(), previous = -1; b != -1; previous = b, b = next()) {
      if (b == ICF_GS && previous == ICF_ESC) ++depth;
      if (b == ICF_RS && depth-- == 0) break;
    }
  }
  for (auto it = seen.rbegin(); it != seen.rend(); ++it) b_unget(static_cast<unsigned char>(*it));
  return found;
}

int tt_CDS(WriterState& w) {
  StateType* state = CurrentState(w);
  if (!state) return 0;
  TableDefinitionType& table = state->TableDefinition;
  if (state->sInputFileType == kRowByRowTables && !table.JoinedGridFollows) return GridTable(w, *state);
  table.JoinedGridFollows = 0;
  int32_t flags = get_hex();
  int32_t columns = get_dec();
  table.Fixed.TableCDSSeen = 0;
  if (flags < 0 || !(flags & tables::kTableFlag) || columns < 1) {
    x_icf();
    return 0;
  }
  if (columns > kMaxSpannedColumns) {
    ReportWarning(w, kMsgTooManyColumns, "%d%d", columns, kMaxSpannedColumns);
    x_icf();
    return 0;
  }
  table.Fixed.ColumnCount = columns;
  table.RowCount = 0;
  table.TermListStatus = kPlainTable;
  TakeTermList(w, *state, table);
  FreeTableData(table);
  if (flags & kFixedColumns)
    ReadFixedColumns(table);
  else
    ReadColumns(table);
  table.Fixed.TableCDSSeen = 1;
  x_icf();
  return 0;
}

int tt_BCM(WriterState& w) {
  StateType* owner = CurrentState(w);
  if (!TakeForcedCall(w)) x_icf();
  if (!owner || !owner->TableDefinition.Fixed.TableCDSSeen) return 0;
  if (owner->HasContent()) ParagraphEnd(w, true, false);
  EndFootnoteLead(w, *owner);
  TableDefinitionType& table = owner->TableDefinition;
  PushState(w, kTableCell, kNoBuffer);
  StateType* level = CurrentState(w);
  if (level == owner) {
    // No level to be had: the table's text stays ordinary text.
    --w.StateOverflow;
    return 0;
  }
  level->ParagraphAttribute = owner->ParagraphAttribute;
  level->PendingParagraphAttribute = owner->PendingParagraphAttribute;
  level->HavePendingParagraphAttribute = owner->HavePendingParagraphAttribute;
  level->AStatePointer = owner;
  table.Fixed.BCMSeen = 1;
  table.RowCount = 0;
  table.CoveredRows.assign(static_cast<size_t>(table.Fixed.ColumnCount) + 1, 0);
  table.SpannedCellsInfo.fill({});
  table.NextColumn = 1;
  table.EntryOpen = table.RowOpen = 0;
  table.CurrentColumn = 0;
  w.ProcessingATable = 1;
  return 0;
}

int tt_BRO(WriterState& w) {
  StateType* level = TableLevel(w);
  bool forced = TakeForcedCall(w);
  if (!level) {
    if (!forced) x_icf();
    return 0;
  }
  TableDefinitionType& table = DefinitionOf(*level);
  if (table.TermListStatus == kPlainTable) {
    FinishRow(w, table);
    StartRow(w, table);
  } else {
    ++table.RowCount;
  }
  if (forced) return 0;
  FieldsWhileTheyLast fields;
  fields.dec();
  fields.dec();
  table.RowHeight = std::max(fields.dec(), 0);
  for (int32_t& code : table.BorderCodes) code = std::max(fields.hex(), 0);
  x_icf();
  return 0;
}

int tt_BCO(WriterState& w) {
  StateType* level = TableLevel(w);
  if (!level) {
    x_icf();
    return 0;
  }
  CellRecord cell{};
  cell.column = std::max(get_dec(), 1);
  cell.spanColumns = std::max(get_dec(), 1);
  cell.spanRows = std::max(get_dec(), 1);
  cell.continuation = std::max(get_dec(), 0);
  cell.alignment = get_dec();
  x_icf();
  TableDefinitionType& table = DefinitionOf(*level);
  if (table.TermListStatus == kPlainTable)
    PlainCell(w, table, *level->AStatePointer, cell);
  else
    TermListCell(w, table, cell.column);
  return 0;
}

// A cell's end: the entry stays open until the next cell, row or the
// table's end, so that nothing between them falls outside an entry.
int tt_HCB(WriterState& w) {
  if (!TakeForcedCall(w)) x_icf();
  return 0;
}

int tt_ECM(WriterState& w) {
  bool forced = TakeForcedCall(w);
  if (!forced) x_icf();
  StateType* level = TableLevel(w);
  if (!level) return 0;
  CloseLevelsAbove(w, level);
  StateType& owner = *level->AStatePointer;
  TableDefinitionType& table = owner.TableDefinition;
  if (table.TermListStatus == kPlainTable) {
    FinishRow(w, table);
    if (!CompleteSpannedRows(w, table)) NoteMalformedRecord(w);
  }
  int footnotes = level->FootnoteBuffer;
  level->FootnoteBuffer = kNoBuffer;
  int text = PopState(w);
  switch (table.TermListStatus) {
    case kDefinitionList:
      WriteDefinitionList(w, owner, text, footnotes);
      break;
    case kGlossary:
      AppendTo(w.GlossaryBuffer, text);
      AppendTo(w.FootnoteGlossaryBuffer, footnotes);
      break;
    default:
      WritePlainTable(w, owner, text, footnotes);
      break;
  }
  CloseBuffer(text);
  CloseBuffer(footnotes);
  table.Fixed.BCMSeen = 0;
  table.EntryOpen = table.RowOpen = 0;
  w.ProcessingATable = TableLevel(w) != nullptr;
  return 0;
}

}  // namespace qvx::bifw
