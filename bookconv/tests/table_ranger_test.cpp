// Pass 1 over hand-written table blocks of the pass-0 file: the grid, the
// cells side by side, spans, captions, widths, quick builds, runs inside
// cells and the column readers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "convtest.h"
#include "pass1_fixture.h"
#include "entry/driver.h"
#include "pass1/lines/pass1.h"
#include "tables/ranger.h"
#include "workfiles/recordline.h"
#include "pass1/registries.h"
#include "ground/words/unistr.h"
#include "workfiles/workfile.h"
#include "qvx/buildcmn/workfiles.h"

using namespace qvx::conv;

namespace {

using convtest::Records;

// The grid as the test writes it, in code page 437 bytes.
std::string cp437(const std::string& utf8) {
  // Each glyph takes three bytes in UTF-8 and one in code page 437, so after conversion a line's
  // size equals its width in columns.
  static const std::map<std::string, char> kBox = {
      {"┌", '\xDA'}, {"┬", '\xC2'}, {"┐", '\xBF'}, {"├", '\xC3'}, {"┼", '\xC5'}, {"┤", '\xB4'},
      {"└", '\xC0'}, {"┴", '\xC1'}, {"┘", '\xD9'}, {"│", '\xB3'}, {"─", '\xC4'}};
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    bool box = false;
    for (const auto& [glyph, byte] : kBox)
      if (utf8.compare(i, glyph.size(), glyph) == 0) {
        out += byte;
        i += glyph.size();
        box = true;
        break;
      }
    // Other text is copied byte by byte.
    if (!box) out += utf8[i++];
  }
  return out;
}

// Right-aligned numbers, one blank between them, each 8 wide except the last, which may have its
// own width. A number with more digits than its field makes the line longer instead of being cut.
std::string fields(const std::vector<long>& values, int lastWidth = 8) {
  std::string out;
  char field[24];
  for (size_t i = 0; i < values.size(); ++i) {
    std::snprintf(field, sizeof field, "%*ld", i + 1 == values.size() ? lastWidth : 8, values[i]);
    out += (i > 0 ? " " : "") + std::string(field);
  }
  return out;
}
std::string tagLine(const std::string& tag, const std::vector<long>& values, int lastWidth = 8) {
  std::string line = "<" + tag + ">";
  // Pads the tag to 12 characters, so the first number starts at the same column for every tag:
  // "<TBLROW>" gets four blanks, "<TBLENTRY>" two. A tag name of more than 10 letters would be cut
  // here.
  line.resize(12, ' ');
  return line + fields(values, lastWidth);
}

// moreCols and moreRows count what the cell covers beyond its first column and row, so moreCols 1
// means two columns. In the short initializers they follow the text lines, columns first.
struct Cell {
  int row, col;  // from 1
  std::vector<std::string> lines;
  int moreCols = 0, moreRows = 0;
  int lines4 = 1;  // all four lines, or none
};

// A table block laid out as pass 0 writes it, offsets counted as it grows.
struct Block {
  int rows = 1, cols = 1, blankLines = 0, leftOff = 0;
  std::string id;
  std::vector<std::vector<int>> colAttrs;  // width, left, right gutter
  std::vector<std::vector<int>> rowAttrs;  // height, top, bottom gutter
  std::vector<Cell> cells;
  std::string caption, captionId;

  // startAt is the offset in the file at which this block will stand. Every stored offset is
  // startAt plus the length built so far, so the block must be appended at exactly that position.
  std::string text(long startAt) const {
    std::string out;
    auto put = [&](const std::string& line) { out += line + "\r\n"; };
    put(tagLine("TABLE", {rows, cols, blankLines, leftOff}));
    put(id.empty() ? "" : "'" + id + "'");
    // Remembers where the index reference goes. Its values are known only at the end, so a line of
    // zeros holds the place.
    const size_t head = out.size();
    put(tagLine("COMMENT", {0, 0, 0, 0}));
    for (const auto& c : colAttrs) put(tagLine("TBLCOL", {c[0], c[1], c[2]}));
    if (!caption.empty()) {
      put(tagLine("TCAP", {1, 0, 0}));
      put(captionId);
      put(tagLine("TBLENTRY", {0, 0, 0, 0, 0, 0}));
      put(caption);
      put("</TBLENTRY>");
    }
    // Positions that start no cell, such as those under a span, keep length 0 and offset 0. The
    // column reader answers such an entry with -2 at once.
    std::vector<std::pair<long, long>> index(static_cast<size_t>(rows * cols));
    for (int r = 1; r <= rows; ++r) {
      // Needs an entry in rowAttrs for each row; the access is unchecked.
      const auto& a = rowAttrs[static_cast<size_t>(r - 1)];
      put(tagLine("TBLROW", {a[0], a[1], a[2]}));
      for (const Cell& c : cells) {
        if (c.row != r) continue;
        // Taken before the tag line is written, so the cell's length covers its TBLENTRY line and
        // text but not the end tag. For a cell "ab" that is 67 + 4 = 71 bytes, line ends included.
        const long start = startAt + static_cast<long>(out.size());
        put(tagLine("TBLENTRY", {c.moreCols, c.moreRows, c.lines4, c.lines4, c.lines4, c.lines4}));
        for (const std::string& l : c.lines) put(l);
        index[static_cast<size_t>((r - 1) * cols + c.col - 1)] = {startAt + static_cast<long>(out.size()) - start, start};
        put("</TBLENTRY>");
      }
    }
    const long indexStart = startAt + static_cast<long>(out.size());
    for (int r = 1; r <= rows; ++r)
      for (int c = 1; c <= cols; ++c) {
        // Row by row, from 0: in a table of two columns, row 2 column 1 is entry (2 - 1) * 2 + 1 -
        // 1 = 2.
        const auto& e = index[static_cast<size_t>((r - 1) * cols + c - 1)];
        put(tagLine("COMMENT", {r, c, e.first, e.second}, 10));
      }
    // The index has one line for each grid position, 51 bytes with its line end, so a 2 by 2 table
    // gives 204.
    const long length = startAt + static_cast<long>(out.size()) - indexStart;
    // The new line must be as long as the zeros it replaces, or all offsets counted after it would
    // be wrong. That holds while both numbers fit in 8 digits.
    out.replace(head, tagLine("COMMENT", {0, 0, 0, 0}).size(), tagLine("COMMENT", {0, 0, length, indexStart}));
    put("</TABLE>");
    return out;
  }
};

// Every row of a table the same: height 1, no gutters; every column width w.
Block grid(int rows, int cols, int width) {
  Block b;
  b.rows = rows;
  b.cols = cols;
  b.colAttrs.assign(static_cast<size_t>(cols), {width, 0, 0});
  b.rowAttrs.assign(static_cast<size_t>(rows), {1, 0, 0});
  return b;
}

class TableRangerTest : public convtest::Pass1BookFixture {
 protected:
  // Runs pass 1 over a pass-0 file of a heading, the blocks and a line of
  // text after them, read from the work file by its name as the readers
  // open it; returns the records from the first table's reference on.
  Records run(const std::vector<Block>& blocks) {
    std::string file = "<H1>T\r\n";
    // The file's size so far is the block's offset: the heading takes 7 bytes, so the first block
    // starts at 7.
    for (const Block& b : blocks) file += b.text(static_cast<long>(file.size()));
    file += "after\r\n";
    const std::string path = buildFileName(info, qvx::ext::kFif);
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before it is opened for reading.
    std::ofstream(path, std::ios::binary) << file;
    FILE* in = std::fopen(path.c_str(), "rb");
    s.io.fhInFile = in;
    std::vector<char> buffer(kLineBufferSize);
    // Catching the stage's exit here lets the input be closed and the records written up to then
    // be read.
    const int16_t code = convtest::abortCodeOf([&] {
      while (GetLine(s, buffer.data(), kLineLimit, in) != -1) Pass1Line(s, buffer.data());
    });
    s.io.fhInFile = nullptr;
    std::fclose(in);
    abortCode = code;
    // The output is not emptied between runs, so a second run in one test returns the first run's
    // table again; such a test has to search records() for its own reference.
    Records all = records();
    size_t first = 0;
    while (first < all.size() && all[first].rfind("SRTBL", 0) != 0) ++first;
    return Records(all.begin() + static_cast<long>(first), all.end());
  }

  // The records up to the table's end record.
  static Records table(const Records& from) {
    // Without an end record everything is returned, so a table broken off half-way fails the
    // comparison.
    Records out;
    for (const std::string& r : from) {
      out.push_back(r);
      if (r == "SRETBL") break;
    }
    return out;
  }

  static Records boxes(const Records& lines) {
    Records out;
    for (const std::string& l : lines) out.push_back(cp437(l));
    return out;
  }

  int16_t abortCode = 0;
};

TEST_F(TableRangerTest, AllLinesDrawTheFullGrid) {
  Block b = grid(2, 2, 3);
  b.cells = {{1, 1, {"ab"}}, {1, 2, {"cd"}}, {2, 1, {"ef"}}, {2, 2, {"gh"}}};
  const Records got = run({b});
  EXPECT_EQ(abortCode, 0);
  EXPECT_EQ(table(got), boxes({"SRTBLTBLUNIQ0", "   ┌───┬───┐", "   │ab │cd │", "   ├───┼───┤", "   │ef │gh │",
                               "   └───┴───┘", "SRETBL"}));
  // Pass 1 goes on after the table.
  EXPECT_EQ(got.back(), "   after");
}

TEST_F(TableRangerTest, CellSpanningRowsShowsItsTextAcrossTheBoundary) {
  Block b = grid(2, 2, 3);
  // The spanning cell has no entry at row 2, column 1. Its second line stands on the boundary
  // between the rows, which is therefore drawn under column 2 only.
  b.cells = {{1, 1, {"a1", "a2"}, 0, 1}, {1, 2, {"b"}}, {2, 2, {"d"}}};
  EXPECT_EQ(table(run({b})), boxes({"SRTBLTBLUNIQ0", "   ┌───┬───┐", "   │a1 │b  │", "   │a2 ├───┤",
                                    "   │   │d  │", "   └───┴───┘", "SRETBL"}));
}

TEST_F(TableRangerTest, CellSpanningColumnsAndTablesWithoutLines) {
  Block b = grid(2, 2, 4);
  // Two columns of 4 and the edge between them give the spanning cell 4 + 1 + 4 = 9 characters,
  // exactly "wide text".
  b.cells = {{1, 1, {"wide text"}, 1, 0}, {2, 1, {"x"}}, {2, 2, {"y"}}};
  EXPECT_EQ(table(run({b})), boxes({"SRTBLTBLUNIQ0", "   ┌─────────┐", "   │wide text│", "   ├────┬────┤",
                                    "   │x   │y   │", "   └────┴────┘", "SRETBL"}));
  // Without lines the edges remain as blanks: 3 + 1 + 4 + 1 + 4 + 1 = 14 characters a line.
  for (Cell& c : b.cells) c.lines4 = 0;
  run({b});
  // The second table follows the first in the same output.
  const Records all = records();
  const auto second = std::find(all.begin(), all.end(), "SRTBLTBLUNIQ1");
  EXPECT_EQ(table(Records(second, all.end())), (Records{"SRTBLTBLUNIQ1", std::string(14, ' '), "    wide text ", std::string(14, ' '),
                             "    x    y    ", std::string(14, ' '), "SRETBL"}));
}

TEST_F(TableRangerTest, TablesWithoutIdAreNumberedAndCaptionsListed) {
  Block a = grid(1, 1, 2);
  a.cells = {{1, 1, {"x"}}};
  Block named = a;
  named.id = "tb1";
  named.caption = "Parts";
  named.captionId = "cap1";
  const Records got = run({a, named, a});
  std::vector<std::string> refs;
  for (const std::string& r : got)
    if (r.rfind("SRTBL", 0) == 0) refs.push_back(r);
  // The table with an ID uses up no number, so the third table gets 1. The ID itself comes out in
  // capitals.
  EXPECT_EQ(refs, (std::vector<std::string>{"SRTBLTBLUNIQ0", "SRTBLTB1", "SRTBLTBLUNIQ1"}));
  ASSERT_NE(s.g.pTblAnchor, nullptr);
  EXPECT_STREQ(s.g.pTblAnchor->pCaptionID, "TBLTB1");
  EXPECT_STREQ(s.g.pTblAnchor->pCaptionText, "Parts");
  // Only the captioned table is in the list, though three were drawn.
  EXPECT_EQ(s.g.pTblAnchor->pNextNode, nullptr);
  EXPECT_EQ(s.g.sMaxTblCaptionLen, 5);
  // The caption's own ID leads to the table.
  EXPECT_STREQ(GetMappedID("cap1", s.g), "TB1");
}

TEST_F(TableRangerTest, WidthOf255IsDrawnAnd256Stops) {
  // 3 + left edge + width + right edge, with the margin of 4 the check adds
  // in place of the prefix and edges: 250 + 5 = 255.
  Block b = grid(1, 1, 250);
  b.cells = {{1, 1, {"x"}}};
  Records got = table(run({b}));
  EXPECT_EQ(abortCode, 0);
  // Reference, top line, one text line, bottom line and end record.
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[2].size(), 255u);
  EXPECT_EQ(log.count(5366), 0);
  b.colAttrs[0][0] = 251;
  run({b});
  EXPECT_EQ(abortCode, -5002);
  EXPECT_EQ(log.count(-5366), 1);
}

TEST_F(TableRangerTest, QuickBuildWritesBlankLinesAndTheReferenceOnly) {
  info.bQuickBuild = 1;
  Block b = grid(1, 2, 3);
  b.blankLines = 2;
  b.cells = {{1, 1, {"a"}}, {1, 2, {"b"}}};
  run({b});
  const Records got = records();
  const auto at = std::find(got.begin(), got.end(), "SRTBLTBLUNIQ0");
  ASSERT_NE(at, got.end());
  // The two blank lines stand before the reference, and the end record follows it directly: no
  // grid, no cell text.
  EXPECT_EQ(Records(at - 2, at + 2), (Records{"   ", "   ", "SRTBLTBLUNIQ0", "SRETBL"}));
}

TEST_F(TableRangerTest, HighlightOverThreeLinesOfACellStaysInItsColumns) {
  Block b = grid(1, 2, 5);
  // Three text lines need a row of height 3; grid() gives 1.
  b.rowAttrs[0][0] = 3;
  b.cells = {{1, 1, {"<HP2>one", "two", "three</HP2>"}}, {1, 2, {"<HP1>x</HP1>", "", "y"}}};
  // Counted from 0, the first cell's text starts at 3 blanks + 1 edge = 4 and the second's at 4 +
  // 5 + 1 = 10. The highlight is written anew before each line with that line's own length (3, 3,
  // 5), so it never runs into the second column.
  EXPECT_EQ(table(run({b})), boxes({"SRTBLTBLUNIQ0", "   ┌─────┬─────┐", "cfont 4 3 2 ", "cfont 10 1 1 ",
                                    "   │one  │x    │", "cfont 4 3 2 ", "   │two  │     │", "cfont 4 5 2 ",
                                    "   │three│y    │", "   └─────┴─────┘", "SRETBL"}));
}

TEST_F(TableRangerTest, SpotReferenceInACellNamesItsTypeAsInRunningText) {
  Block b = grid(1, 1, 5);
  b.cells = {{1, 1, {"<ISPOTREF REFID='s1' TYPE=KEY>abc</ISPOTREF>"}}};
  // The target in capitals, as the reference registry keeps it.
  EXPECT_EQ(table(run({b}))[2], "sselect 4 3 KEY 'S1");
}

TEST_F(TableRangerTest, PictureInACellAddsOnePictureListLine) {
  std::ofstream(dir.file("a.bmp"), std::ios::binary) << std::string(10, 'x');
  Block b = grid(1, 1, 5);
  b.cells = {{1, 1, {"<ARTWORK NAME='a.bmp' TYPE=BMP>p"}}};
  run({b});
  EXPECT_EQ(abortCode, 0);
  // The last number is the picture's size, the 10 bytes written above.
  EXPECT_EQ(dir.read("BW1.fpi"), "00000001.BMP," + dir.file("a.bmp") + ",0,10\r\n");
}

TEST_F(TableRangerTest, CellLineTooWideIsCutAndReported) {
  Block b = grid(1, 1, 3);
  b.cells = {{1, 1, {"abcd"}}};
  const Records got = table(run({b}));
  EXPECT_EQ(abortCode, 0);
  EXPECT_EQ(got[2], cp437("   │abc│"));
  ASSERT_NE(log.find(5122), nullptr);
  // One character cut, in the topic's second line, row 1, column 1.
  EXPECT_EQ(log.find(5122)->text, "1HDRUNIQ0 211");
}

TEST_F(TableRangerTest, TagsACellPassesOverAreTracedEachAsItStood) {
  s.sink.debug = true;
  Block b = grid(1, 1, 9);
  // None of these tags moves or breaks the text: the seven letters stay together and two blanks
  // fill the width of 9.
  b.cells = {{1, 1, {"a<HPOS POS=3>b<HRT>c<SKIPOFF>d<SYM CHAR=1>e<BOGUS X=1>f<IGNORE>g"}}};
  const Records got = table(run({b}));
  EXPECT_EQ(got[2], cp437("   │abcdefg  │"));
  Records traced;
  for (const auto& w : log.written)
    if (w.number == 5058) traced.push_back(w.text);
  EXPECT_EQ(traced, (Records{"<HPOS POS=3>", "<HRT>", "<SKIPOFF>", "<SYM CHAR=1>", "<BOGUS X=1>", "<IGNORE>"}));
}

TEST_F(TableRangerTest, WideTableGivesEveryColumnAReader) {
  // More columns than a fixed table of 127 readers would hold: columns of
  // width 0 keep the line within 255 characters.
  const int cols = 200;
  Block b = grid(1, cols, 0);
  // Cells without text lines in columns of width 0 leave just the edges: 3 blanks + 201 bars = 204
  // characters.
  for (int c = 1; c <= cols; ++c) b.cells.push_back({1, c, {}});
  const Records got = table(run({b}));
  EXPECT_EQ(abortCode, 0);
  ASSERT_EQ(got.size(), 5u);
  std::string inner;
  // One junction between neighbouring columns, 199 in all; the text line has 201 bars because both
  // outer edges count.
  for (int c = 1; c < cols; ++c) inner += "┬";
  EXPECT_EQ(got[1], cp437("   ┌" + inner + "┐"));
  std::string bars;
  for (int c = 0; c <= cols; ++c) bars += "│";
  EXPECT_EQ(got[2], cp437("   " + bars));
}

TEST(TableGrid, JunctionBetweenCellsOfNeitherRowStopsWithAMessage) {
  convtest::StateScope scope;
  convtest::MessageLog log;
  ConverterState& s = scope.state();
  BuildUniStrings(s);
  FTblRowCells row;
  FTblCell wide;
  wide.usMoreCols = 1;
  row.cells = {wide};
  // byCol gives the index of the cell at each column: columns 0 and 1 lead to the wide cell,
  // column 2 to the second one, set below. The same row is passed for above and below, so neither
  // side has an edge inside the wide cell.
  row.byCol = {0, 0, 0};
  row.cells.push_back(FTblCell{});
  row.cells[1].usStartAtomCol = 2;
  row.byCol[2] = 1;
  EXPECT_EQ(convtest::abortCodeOf([&] { SetBndyChar(CORNER_BNDY, 0, &row, &row, s); }), -5002);
  EXPECT_EQ(log.count(-5374), 1);
  // No fixture frees the vocabulary here. The checks above are EXPECTs, which do not return early,
  // so this line is reached even when one fails.
  FreeUniStrings(s.uni);
}

// ---- the column readers ----

class ColumnReaders : public testing::Test {
 protected:
  void SetUp() override { path = dir.file("cells.fif"); }
  std::string write(const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  convtest::TempFolder dir;
  convtest::StateScope scope;
  ConverterState& s = scope.state();
  std::string path;
};

TEST_F(ColumnReaders, LineCrossingTheBufferAndAnEmptyCell) {
  // The cell starts at 6: its third line runs from 1042 to 2062, across
  // the end of the first 2048 bytes read.
  const std::string head = "<TBLENTRY> 0\r\n";
  // The cell's first line takes 12 + 2 bytes from 6, to 20; the filler's 1020 + 2 then end at
  // 1042. The buffer's end falls inside the third line whether the 2048 bytes are counted from the
  // file's start or from the cell's (2054).
  const std::string filler(1020, 'f');
  const std::string across(1018, 'x');
  const std::string data = "skip\r\n" + head + filler + "\r\n" + across + "yz\r\nlast\r\n";
  write(data + "</TBLENTRY>\r\n");
  // Length first, then offset, as in the table's index. The 6 bytes of the line before the cell
  // are not part of its length.
  const TblNdxEntry entry{static_cast<uint32_t>(data.size() - 6), 6};
  FifCol reader;
  reader.reset(s, path);
  std::string line;
  ASSERT_EQ(reader.getLine(entry, line), 0);
  EXPECT_EQ(line, "<TBLENTRY> 0");
  ASSERT_EQ(reader.getLine(entry, line), 0);
  EXPECT_EQ(line, filler);
  ASSERT_EQ(reader.getLine(entry, line), 0);
  EXPECT_EQ(line, across + "yz");
  ASSERT_EQ(reader.getLine(entry, line), 0);
  EXPECT_EQ(line, "last");
  EXPECT_EQ(reader.getLine(entry, line), -2);  // the end tag is not the cell's
  // The reader has used up its cell, so it is reset before it gets another entry.
  reader.reset(s, path);
  EXPECT_EQ(reader.getLine(TblNdxEntry{0, 0}, line), -2);
  reader.close(s);
}

TEST_F(ColumnReaders, TwoReadersReadTheirCellsIndependently) {
  const std::string a = "a1\r\na2\r\n", b = "b1\r\nb2\r\n";
  write(a + b);
  FifCol ra, rb;
  ra.reset(s, path);
  rb.reset(s, path);
  // Both cells are 8 bytes long, and the second starts at 8, where the first ends.
  const TblNdxEntry ea{static_cast<uint32_t>(a.size()), 0}, eb{static_cast<uint32_t>(b.size()), static_cast<int32_t>(a.size())};
  std::string line;
  std::vector<std::string> got;
  // The calls alternate, so a position or remaining length shared between the readers would give
  // lines out of order.
  for (int i = 0; i < 2; ++i) {
    ra.getLine(ea, line);
    got.push_back(line);
    rb.getLine(eb, line);
    got.push_back(line);
  }
  EXPECT_EQ(got, (std::vector<std::string>{"a1", "b1", "a2", "b2"}));
}

}  // namespace
