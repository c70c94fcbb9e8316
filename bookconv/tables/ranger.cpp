// Pass 1's table ranger: reads a table block of the pass-0 file back and
// draws the table as book lines, the cells of a row side by side.
#include "ranger.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <sstream>

#include "ground/context/abort.h"
#include "ground/context/convmsg.h"
#include "pass0/handler_services.h"
#include "workfiles/recordline.h"
#include "pass1/registries.h"
#include "workfiles/workfile.h"
#include "qvx/buildcmn/workfiles.h"
#include "qvx/msgnumbers.h"

namespace qvx::conv {

namespace {

constexpr int16_t kCodeNumberTooLarge = msgno::kNumberInRecordOfBookIsLargerThan;
constexpr char kCompTbl[] = "TBL";
constexpr char kCompQ7B[] = "Q7B";
// A book line of a table holds at most this many characters with the
// offsets and the line's own margin.
constexpr long kMaxTableWidth = 255;

// Splits at white space; a blank line gives an empty list, which isTag has to allow for.
std::vector<std::string> tokens(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string t; in >> t;) out.push_back(t);
  return out;
}

// A token of decimal digits; any other character makes it 0. A value past
// 32 bits stops the conversion.
uint32_t number(const MessageSink& sink, const std::string& token) {
  uint64_t value = 0;
  for (char c : token) {
    if (c < '0' || c > '9') return 0;
    // Checking the limit after each digit keeps value small enough that the 64-bit product can't
    // overflow. "12a" gives 0, while 4294967296 ends the conversion.
    value = value * 10 + static_cast<uint64_t>(c - '0');
    if (value > UINT32_MAX) {
      convMessage(sink, kCompQ7B, -kCodeNumberTooLarge, "%s", token.c_str());
      Q7Abort(kCodeNumberTooLarge);
    }
  }
  return static_cast<uint32_t>(value);
}

uint16_t small(uint32_t value) {
  if (value > UINT16_MAX) failTable();
  return static_cast<uint16_t>(value);
}

// Draws one table and serves for that table only. The pass-0 file is read through two kinds of
// handle: the shared one moves over the tags (columns, rows, captions), while each column's reader
// fetches cell data on its own, so neither disturbs the other's position.
class Ranger {
 public:
  Ranger(ConverterState& state) : s_(state), g_(state.g), draw_{state, t_, cols_} {}

  // The order matters: the column formats and the index must be known before a row is read, and
  // referenceRecord sets the table's id and caption id, which caption() uses.
  void run(const char* tableLine) {
    path_ = buildFileName(*s_.info, qvx::ext::kFif);
    const std::vector<uint32_t> head = numbersOf(tableLine, TAG_TABLE, 4);
    t_.usAtomicRows = small(head[0]);
    t_.usAtomicCols = small(head[1]);
    t_.usBLines = small(head[2]);
    t_.usLeftOff = small(head[3]);
    // Later code counts on at least one row and one column, for example when it takes cols_.size()
    // - 1.
    if (t_.usAtomicRows == 0 || t_.usAtomicCols == 0) failTable();
    t_.szTableId = readLine();
    t_.szTableId.erase(std::remove(t_.szTableId.begin(), t_.szTableId.end(), '\''), t_.szTableId.end());
    // Only the third and fourth numbers are used, the index's length and start. A start too large
    // for int32_t turns negative here and ReadTblNdx refuses it.
    const std::vector<uint32_t> index = numbersOf(readLine(), TAG_COMMENT, 4);
    t_.ulNdxLen = index[2];
    t_.lNdxStart = static_cast<int32_t>(index[3]);
    readColumns();
    ndx_ = ReadTblNdx(t_.ulNdxLen, t_.lNdxStart, t_.usAtomicRows, t_.usAtomicCols, in(), s_);
    draw_.PutBLines(t_.usBLines);
    referenceRecord();
    // A quick build leaves out the grid and the captions; the blank lines and the reference record
    // above are still written.
    if (s_.info == nullptr || s_.info->bQuickBuild != 1) drawTable();
    for (FifCol& reader : readers_) reader.close(s_);
    // Sets the position just behind the index, so pass 1 goes on from the same place whether or
    // not the table was drawn.
    if (std::fseek(in(), static_cast<long>(t_.lNdxStart) + t_.ulNdxLen, SEEK_SET) != 0) failTable();
  }

 private:
  FILE* in() const { return s_.io.fhInFile; }

  std::string readLine() {
    std::vector<char> buffer(kLineBufferSize);
    const int16_t got = GetLine(s_, buffer.data(), kLineLimit, in());
    if (got < 0 || got > kLineLimit) failTable();
    return std::string(buffer.data(), static_cast<size_t>(got));
  }

  // Whether the line's first word is the tag's text.
  bool isTag(const std::string& line, int tag, bool end = false) const {
    const std::vector<std::string> words = tokens(line);
    const std::string text = end ? tagStart(g_) + "/" + bifTagName(tag) + tagEnd(g_) : bareTag(g_, tag);
    return !words.empty() && strcasecmp(words[0].c_str(), text.c_str()) == 0;
  }

  // The tag itself is the first word, hence count + 1. Further words are ignored, and a word that
  // isn't a number counts as 0.
  std::vector<uint32_t> numbersOf(const std::string& line, int tag, size_t count) const {
    const std::vector<std::string> words = tokens(line);
    if (!isTag(line, tag) || words.size() < count + 1) failTable();
    std::vector<uint32_t> values;
    for (size_t i = 1; i <= count; ++i) values.push_back(number(s_.sink, words[i]));
    return values;
  }

  // The next line of tag, passing over the lines before it.
  std::string skipTo(int tag) {
    for (;;) {
      std::string line = readLine();
      if (isTag(line, tag)) return line;
    }
  }

  // Which of a row (1), a caption (2) or the table's end (3) comes next;
  // the file stays in front of it.
  int readUntilRow() {
    for (;;) {
      // Taken before every line, because only after reading it is it known whether the caller must
      // be able to read it again.
      const long mark = std::ftell(in());
      const std::string line = readLine();
      int kind = 0;
      if (isTag(line, TAG_TBLROW)) kind = 1;
      if (isTag(line, TAG_TCAP)) kind = 2;
      if (isTag(line, TAG_TABLE, true)) kind = 3;
      if (kind == 0) continue;
      if (std::fseek(in(), mark, SEEK_SET) != 0) failTable();
      return kind;
    }
  }

  void readColumns() {
    // Adds up the drawn width: the offsets and margin, then each column with one boundary
    // character. With usOffset 0, usLeftOff 2 and two columns of width 10 with gutters of 1, that
    // is 6 + 13 + 13 = 32.
    long width = g_.usOffset + t_.usLeftOff + 4;
    for (int c = 0; c < t_.usAtomicCols; ++c) {
      const std::vector<uint32_t> v = numbersOf(skipTo(TAG_TBLCOL), TAG_TBLCOL, 3);
      cols_.push_back(FTblCol{small(v[0]), small(v[1]), small(v[2])});
      width += cols_.back().total() + 1;
    }
    if (width > kMaxTableWidth) {
      convMessage(s_.sink, kCompTbl, -msgno::kTableIsTooWideCharactersWithItsOffsets, "%ld", width);
      failTable();
    }
    // One reader per column, each with a handle of its own.
    readers_.resize(cols_.size());
  }

  // A table without an id gets one from a running counter: at 7 it is TBLUNIQ7, and the next such
  // table gets TBLUNIQ8. Otherwise the id is the pRealID of the node that AddIDTree returns, not
  // the text read from the file.
  void referenceRecord() {
    std::string id;
    if (t_.szTableId.empty()) {
      id = "TBLUNIQ" + std::to_string(g_.sAutoTblNum++);
    } else {
      g_.pIDAnchor = AddIDTree(s_, g_.pIDAnchor, t_.szTableId.c_str(), static_cast<int>(t_.szTableId.size()), "TBL");
      id = g_.pIDAnchor->pRealID;
    }
    tableId_ = id;
    // The globals outlive this function, so they get copies from the pool and not pointers into
    // the local strings.
    g_.puzLastTblId = s_.pool.copy(id.c_str());
    g_.pLastTblCaptionID = s_.pool.copy(("TBL" + id).c_str());
    putRecord(s_, "SRTBL" + id);
  }

  // ---- captions ----

  void caption() {
    const std::vector<uint32_t> v = numbersOf(readLine(), TAG_TCAP, 3);
    std::string own = readLine();
    own.erase(std::remove(own.begin(), own.end(), '\''), own.end());
    // Called for its check alone: the line must be a TBLENTRY with six numbers, which are not
    // needed here.
    numbersOf(readLine(), TAG_TBLENTRY, 6);
    // Only the first text line is entered as the caption; the others are still read, so that the
    // file moves past them.
    for (uint32_t l = 0; l < v[0]; ++l) {
      const std::string text = readLine();
      if (l > 0) continue;
      g_.pTblAnchor = AddFigTree(s_.pool, g_.pTblAnchor, g_.pLastTblCaptionID, text.c_str());
      // Limited before the cast, as a longer text would otherwise give a wrong, possibly negative
      // length.
      const auto length = static_cast<int16_t>(std::min<size_t>(text.size(), INT16_MAX));
      if (length > g_.sMaxTblCaptionLen) g_.sMaxTblCaptionLen = length;
      // The caption's own ID leads to the table, with the kind of the table.
      if (!own.empty())
        g_.pIDAnchor = AddIDTree2(s_, g_.pIDAnchor, own.c_str(), static_cast<int>(own.size()), tableId_.c_str(), "TBL");
    }
  }

  // ---- rows ----

  void drawTable() {
    int next = readUntilRow();
    if (next == 2) {
      caption();
      next = readUntilRow();
    }
    if (next != 1) failTable();
    for (int r = 1; r <= t_.usAtomicRows; ++r) {
      draw_.row = r;
      // The new row is read before the line above it is drawn, since a boundary depends on the
      // cells of both rows and spanLine takes its text from cur_.
      readRow(r);
      const FTblRowCells* above = r == 1 ? nullptr : &prev_;
      draw_.TblPutLine(draw_.boundaryLine(above, &cur_, [this](const FTblCell& a) { return spanLine(a); }));
      for (int l = 1; l <= cur_.row.usHeight; ++l) textLine(l);
      dataLeft(r);
      // The row is kept whole: the next readRow takes from it the cells that go on, with their
      // open runs.
      prev_ = std::move(cur_);
    }
    next = readUntilRow();
    if (next == 2) {
      caption();
      next = readUntilRow();
    }
    if (next != 3) failTable();
    // No cell goes on below the last row, because newCell limits usMoreRows to the rows left; this
    // line therefore holds only boundary characters.
    draw_.TblPutLine(draw_.boundaryLine(&prev_, nullptr, [this](const FTblCell& a) { return spanLine(a); }));
  }

  void readRow(int r) {
    const std::vector<uint32_t> v = numbersOf(skipTo(TAG_TBLROW), TAG_TBLROW, 3);
    FTblRowCells row;
    row.row.usTGutter = small(v[1]);
    row.row.usBGutter = small(v[2]);
    // The height includes both gutters: 3 text lines with gutters of 1 and 1 make 5.
    row.row.usHeight = small(v[0] + v[1] + v[2]);
    row.byCol.assign(cols_.size(), -1);
    const int count = static_cast<int>(cols_.size());
    for (int c = 0; c < count;) {
      const FTblCell* above = r > 1 ? prev_.at(c) : nullptr;
      FTblCell cell;
      // A cell that goes on is copied from the row above, its runs included, and counts down: with
      // usMoreRows 2 it has usCurMoreRows 2, 1 and 0 in its three rows. Its reader is not reset,
      // so the text goes on where it stopped.
      if (above != nullptr && above->usCurMoreRows > 0) {
        cell = *above;
        cell.continued = true;
        --cell.usCurMoreRows;
      } else {
        cell = newCell(r, c);
      }
      const int last = std::min(cell.lastCol(), count - 1);
      // Every column a cell spans points to that one cell. The loop fills all of byCol, which
      // FTblRowCells::at needs, as it uses the number without a check for -1.
      for (int k = c; k <= last; ++k) row.byCol[static_cast<size_t>(k)] = static_cast<int>(row.cells.size());
      row.cells.push_back(cell);
      c = last + 1;
    }
    cur_ = std::move(row);
  }

  FTblCell newCell(int r, int c) {
    const TblNdxEntry& entry = ndx_.at(r, c + 1);
    // A length of zero marks a position covered by another cell, so arriving here with one means
    // that the spans and the index disagree. The message counts cells row by row from 1: row 2,
    // first of 3 columns, is 4.
    if (entry.ulLenCellData == 0) {
      convMessage(s_.sink, kCompTbl, -msgno::kTablesCellIndexHasNoEntryForCell, "%d",
                  (r - 1) * t_.usAtomicCols + c + 1);
      failTable();
    }
    FifCol& reader = readers_[static_cast<size_t>(c)];
    reader.reset(s_, path_);
    std::string first;
    // The cell's first line holds its TBLENTRY numbers. Reading it here leaves the reader at the
    // first line of text for cellText.
    if (reader.getLine(entry, first) != 0) failTable();
    const std::vector<uint32_t> v = numbersOf(first, TAG_TBLENTRY, 6);
    FTblCell cell;
    // Spans are cut at the table's edge: in a table of 4 columns, a cell at c = 2 can take in one
    // more at most.
    cell.usMoreCols = small(std::min<uint32_t>(v[0], static_cast<uint32_t>(cols_.size()) - 1 - c));
    cell.usMoreRows = small(std::min<uint32_t>(v[1], static_cast<uint32_t>(t_.usAtomicRows - r)));
    cell.usTopLine = small(v[2]);
    cell.usBotLine = small(v[3]);
    cell.usRightLine = small(v[4]);
    cell.usLeftLine = small(v[5]);
    cell.usCurMoreRows = cell.usMoreRows;
    cell.usStartAtomCol = static_cast<uint16_t>(c);
    cell.firstRow = r;
    int width = 0;
    for (int k = c; k <= cell.lastCol(); ++k) width += cols_[static_cast<size_t>(k)].total();
    // Joined columns also gain the boundary characters that would have stood between them. Two
    // columns of width 10 with gutters of 1 give 12 + 12 + 1 = 25, and less the outer gutters the
    // text width is 23.
    width += cell.usMoreCols;
    const FTblCol& firstCol = cols_[static_cast<size_t>(c)];
    const FTblCol& lastCol = cols_[static_cast<size_t>(cell.lastCol())];
    cell.CellFormat = FTblCol{static_cast<uint16_t>(width - firstCol.usLGutter - lastCol.usRGutter),
                              firstCol.usLGutter, lastCol.usRGutter};
    return cell;
  }

  FTblCell& current(int col) { return cur_.cells[static_cast<size_t>(cur_.byCol[static_cast<size_t>(col)])]; }

  // The cell's next line, through the cell-line pass, as its columns show it.
  std::string cellText(FTblCell& cell, const std::string& book, bool read) {
    std::string text;
    FifCol& reader = readers_[cell.usStartAtomCol];
    // When read is false the reader isn't touched: the cell shows blanks on this line and its text
    // waits for the next. A used-up cell gives blanks too.
    if (!read || reader.getLine(ndx_.at(cell.firstRow, cell.usStartAtomCol + 1), text) != 0) return {};
    char rev = 0;
    // One less than the place where the text starts, which matches the first character dropped by
    // substr below. With 10 characters in book and a left gutter of 2, the text starts at 12 and
    // base is 11.
    const size_t base = book.size() + cell.CellFormat.usLGutter - 1;
    std::string cleaned = PassCellLine(s_, text, cell.runs, base, rev);
    if (rev != 0) revChar_ = rev;
    return cleaned.substr(1);
  }

  void textLine(int l) {
    std::string book = draw_.lineStart();
    book += SetBndyChar(VERT_BNDY, -1, nullptr, &cur_, s_);
    revChar_ = 0;
    for (FTblCell& cell : cur_.cells) {
      bool read = true;
      if (!cell.continued)
        read = l > cur_.row.usTGutter && (cell.usCurMoreRows > 0 || l <= cur_.row.usHeight - cur_.row.usBGutter);
      draw_.CatCellLine(book, cellText(cell, book, read), cell);
      book += SetBndyChar(VERT_BNDY, cell.lastCol(), nullptr, &cur_, s_);
    }
    // A line has room for one revision character, so the last cell that reported one decides.
    if (revChar_ != 0) book[1] = revChar_;
    draw_.TblPutLine(book);
  }

  // A line of a cell that goes on below, in the boundary under its row.
  std::string spanLine(const FTblCell& above) {
    // The argument only tells the column. The copy in cur_ is the one to use, since its runs must
    // carry over to the row's text lines and prev_ is about to be replaced.
    FTblCell& cell = current(above.usStartAtomCol);
    // This start only puts the cell at its true position in the line for cellText, with the blank
    // standing for the left edge; just the part from start on is returned.
    std::string book = draw_.lineStart() + " ";
    // The boundary line is built left to right: the cell's columns start
    // after the ones before it.
    for (int k = 0; k < cell.usStartAtomCol; ++k) book.append(static_cast<size_t>(cols_[static_cast<size_t>(k)].total()) + 1, ' ');
    const size_t start = book.size();
    draw_.CatCellLine(book, cellText(cell, book, true), cell);
    return book.substr(start);
  }

  // A cell that ends with this row and still holds data: what was not
  // shown is reported, and its open runs go.
  void dataLeft(int r) {
    for (FTblCell& cell : cur_.cells) {
      // A cell that goes on below may still show its data in the next row, so it is judged only in
      // its last one.
      if (cell.usCurMoreRows != 0) continue;
      const FifCol& reader = readers_[cell.usStartAtomCol];
      const TblNdxEntry& entry = ndx_.at(cell.firstRow, cell.usStartAtomCol + 1);
      if (reader.ulTallySeen >= entry.ulLenCellData) continue;
      const TopicNode* topic = g_.pCurrentTopic;
      const std::string id =
          std::string(topic != nullptr && topic->puzTopicID != nullptr ? topic->puzTopicID : "") + " ";
      // The conversion goes on after this message. The number of bytes left includes line ends,
      // because ulTallySeen counts them.
      convMessage(s_.sink, kCompQ7B, msgno::kTableCellHoldsBytesMoreThanItsRows, "%d%s%d%d%d",
                  static_cast<int>(entry.ulLenCellData - reader.ulTallySeen), id.c_str(), g_.usLinesInTopic + 1, r,
                  cell.usStartAtomCol + 1);
      cell.runs = CellRuns{};
    }
  }

  ConverterState& s_;
  Q7Global& g_;
  FTable t_;
  std::vector<FTblCol> cols_;
  // Holds references to t_ and cols_, so it sees what run() fills in later; both must stay
  // declared before it.
  TableDraw draw_;
  TblNdx ndx_;
  std::vector<FifCol> readers_;
  std::string path_;
  std::string tableId_;
  FTblRowCells prev_, cur_;
  char revChar_ = 0;
};

}  // namespace

int16_t TableRanger(ConverterState& state, const char* line) {
  // The Ranger lives for this statement only; if run() is left by an exception, the readers'
  // destructors close their handles.
  Ranger(state).run(line);
  return 0;
}

}  // namespace qvx::conv
