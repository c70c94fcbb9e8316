// Tables in pass 0: widths, heights, captions, structural errors and the
// table block with its cell index. Expected lines and offsets are worked out
// by hand from the block's fixed fields.
#include <gtest/gtest.h>

#include <string>

#include "blocks_testkit.h"

namespace qvx::conv {
namespace {

using test::records;
using test::runBlocks;

// Runs small BIF table sources through pass 0 and compares the fixed-width lines that come out.
// The helpers rebuild such lines: a tag padded to 12 columns, then right-aligned numbers parted by
// single blanks. One test checks a whole table block byte for byte, offsets included; the others
// look for the one line or message their rule decides. Sources that are tolerated end with code 0,
// at times with a message, while structural errors end with -5002 and a message of their own.
std::string tag(const std::string& name, const std::string& fields) {
  return name + std::string(12 - name.size(), ' ') + fields;
}
// Right-aligns in 8 columns, so 306 becomes five blanks and "306". The value must fit in 8
// characters, sign included: a longer one makes the pad count wrap around.
std::string f8(long v) {
  std::string s = std::to_string(v);
  return std::string(8 - s.size(), ' ') + s;
}
std::string f3(long a, long b, long c) { return f8(a) + ' ' + f8(b) + ' ' + f8(c); }
// Six fields of 8 and five blanks make 53 characters; with the 12 of the tag and CR LF that is the
// 67 bytes counted for a TBLENTRY line below.
const std::string kEntryZeros = f3(0, 0, 0) + ' ' + f3(0, 0, 0);

// The pass-0 file from the table's first line on.
std::string fromTable(const std::string& fif) { return fif.substr(fif.find("<TABLE>")); }

TEST(Table, BlockWithItsCellIndex) {
  const test::BlockRun run = runBlocks(
      "<table colcount=3 rowcount=2><tblcol width=1440><tblcol width=1440><tblcol width=1440>"
      "<tblrow><tblentry morecols=1 halign=left>ab</tblentry><tblentry halign=left>c</tblentry></tblrow>"
      "<tblrow><tblentry halign=left>d</tblentry><tblentry></tblentry><tblentry halign=left>e</tblentry>"
      "</tblrow></table>");
  ASSERT_EQ(run.code, 0);
  // Index offsets count from the start of the whole file, not from the table, so every expected
  // offset builds on this base.
  const long base = static_cast<long>(run.fif.find("<TABLE>"));
  // Line lengths with CR LF: TABLE 49, ID 2, index head 49, TBLCOL 40,
  // TBLROW 40, TBLENTRY 67, /TBLENTRY 13, index line 51.
  const long e11 = base + 49 + 2 + 49 + 3 * 40 + 40, e13 = e11 + 71 + 13, e21 = e13 + 70 + 13 + 40,
             e22 = e21 + 70 + 13, e23 = e22 + 67 + 13, index = e23 + 70 + 13;
  // The length covers the entry line and its text but not the end tag: 67 + "ab" + CR LF = 71, one
  // letter gives 70, an empty cell 67. The offset field is 10 wide, unlike the others.
  auto ix = [](int r, int c, long len, long off) {
    std::string o = std::to_string(off);
    return tag("<COMMENT>", f3(r, c, len) + ' ' + std::string(10 - o.size(), ' ') + o);
  };
  // 1440 twips at 144 to a character give the column width 10.
  const std::string col = tag("<TBLCOL>", f3(10, 0, 0)), row = tag("<TBLROW>", f3(1, 0, 0));
  // The second line is the empty ID line, 2 bytes of CR LF. The index has six lines for 2 x 3
  // cells although only five entries are written: cell (1,2), covered by the span, keeps its line
  // with length and offset 0.
  const std::string expected = records({
      tag("<TABLE>", f3(2, 3, 0) + ' ' + f8(0)), "",
      tag("<COMMENT>", f3(0, 0, 6 * 51) + ' ' + f8(index)), col, col, col,
      row, tag("<TBLENTRY>", f3(1, 0, 0) + ' ' + f3(0, 0, 0)), "ab", "</TBLENTRY>",
      tag("<TBLENTRY>", kEntryZeros), "c", "</TBLENTRY>",
      row, tag("<TBLENTRY>", kEntryZeros), "d", "</TBLENTRY>",
      tag("<TBLENTRY>", kEntryZeros), "</TBLENTRY>",  // an empty cell: two tag lines
      tag("<TBLENTRY>", kEntryZeros), "e", "</TBLENTRY>",
      ix(1, 1, 71, e11), ix(1, 2, 0, 0), ix(1, 3, 70, e13), ix(2, 1, 70, e21), ix(2, 2, 67, e22), ix(2, 3, 70, e23),
      "</TABLE>"});
  // The comparison runs to the end of the file, so anything written after the table fails it too.
  EXPECT_EQ(fromTable(run.fif), expected);
  // Every offset seeks to its cell's entry line.
  for (long off : {e11, e13, e21, e22, e23}) EXPECT_EQ(run.fif.compare(off, 10, "<TBLENTRY>"), 0) << off;
  // The header's offset leads to the first index line, just behind the last entry's end tag.
  EXPECT_EQ(run.fif.compare(index, 9, "<COMMENT>"), 0);
}

// The numbers of the first TBLCOL or TBLROW line after `from`.
std::string fieldsOf(const std::string& fif, const std::string& name, size_t nth = 0) {
  // The search starts at the table, and `nth` counts from 0. The line asked for must exist, as a
  // failed search is not reported here.
  size_t at = fif.find("<TABLE>");
  for (size_t i = 0; i <= nth; ++i) at = fif.find(name, at + 1);
  // Skips the 12 columns of the padded tag and stops before the CR, which leaves just what f3
  // builds.
  return fif.substr(at + 12, fif.find('\r', at) - at - 12);
}

TEST(Table, ColumnWidths) {
  const struct {
    std::string cols, cells;
    std::string width;  // the first column's line
  } cases[] = {
      // A width under one character: (73 - 3) / 3.
      {"<tblcol width=0><tblcol><tblcol>", "", f3(23, 0, 0)},
      // No WIDTH: the widest cell's longest word.
      {"<tblcol><tblcol><tblcol>", "<tblentry>abcdefg</tblentry>", f3(7, 0, 0)},
      {"<tblcol width=720 lgutter=144 rgutter=288><tblcol><tblcol>", "", f3(5, 1, 2)},
  };
  for (const auto& c : cases) {
    // Two more entries follow in the source, so each row fills its three columns whether or not
    // the case brings its own first cell.
    std::string cells = c.cells.empty() ? "<tblentry></tblentry>" : c.cells;
    const test::BlockRun run = runBlocks("<table colcount=3 rowcount=1>" + c.cols + "<tblrow>" + cells +
                                         "<tblentry></tblentry><tblentry></tblentry></tblrow></table>");
    ASSERT_EQ(run.code, 0) << c.cols;
    EXPECT_EQ(fieldsOf(run.fif, "<TBLCOL>"), c.width) << c.cols;
  }
}

// The sum is 10 + 10 + 1 + 1 + 0 = 22 columns, so the right-aligned letter stands behind 21
// blanks.
TEST(Table, SpanningCellTakesItsColumnsAndGutters) {
  // 10 + 10 + the right gutter of the first + the left gutter of the second + 0.
  const test::BlockRun run = runBlocks(
      "<table colcount=2 rowcount=1><tblcol width=1440 lgutter=144 rgutter=144>"
      "<tblcol width=1440 lgutter=144 rgutter=144><tblrow><tblentry morecols=1 halign=right>x</tblentry>"
      "</tblrow></table>");
  ASSERT_EQ(run.code, 0);
  EXPECT_NE(run.fif.find("\r\n" + std::string(21, ' ') + "x\r\n"), std::string::npos);
}

// The division drops the remainder: 5 / 2 gives both rows height 2, not 3 for one of them.
TEST(Table, AutoRowsShareASpanningCell) {
  // Five one-letter lines in a column one character wide over two rows: 5 / 2.
  const test::BlockRun run = runBlocks(
      "<table colcount=1 rowcount=2><tblcol width=144><tblrow><tblentry morerows=1>a b c d e</tblentry></tblrow>"
      "<tblrow><tblentry></tblentry></tblrow></table>");
  ASSERT_EQ(run.code, 0);
  EXPECT_EQ(fieldsOf(run.fif, "<TBLROW>", 0), f3(2, 0, 0));
  EXPECT_EQ(fieldsOf(run.fif, "<TBLROW>", 1), f3(2, 0, 0));
}

TEST(Table, CaptionBeforeAndAfter) {
  const std::string body = "<tblcol width=720><tblrow><tblentry></tblentry></tblrow>";
  // Caption width 5; no border: a blank in place of the left line.
  const std::vector<std::string> paragraph = {"<P> 0 0 1 ", " Cap  "};
  // Besides the visible paragraph, the caption is written as an entry of its own under a TCAP
  // line, with the plain text and no padding. It is expected wherever the caption stands in the
  // source.
  const std::vector<std::string> info = {tag("<TCAP>", f3(1, 0, 0)), "", tag("<TBLENTRY>", kEntryZeros), "Cap",
                                         "</TBLENTRY>"};
  const test::BlockRun before = runBlocks("<table colcount=1 rowcount=1><tcap>Cap</tcap>" + body + "</table>");
  ASSERT_EQ(before.code, 0);
  EXPECT_NE(before.fif.find(records(paragraph) + "<TABLE>"), std::string::npos);
  EXPECT_NE(before.fif.find(records(info)), std::string::npos);
  // This caption has no end tag; the table's end tag closes it.
  const test::BlockRun after = runBlocks("<table colcount=1 rowcount=1>" + body + "<tcap>Cap</table>");
  ASSERT_EQ(after.code, 0);
  EXPECT_NE(after.fif.find("</TABLE>\r\n" + records(paragraph)), std::string::npos);
  EXPECT_NE(after.fif.find(records(info)), std::string::npos);
  const test::BlockRun none = runBlocks("<table colcount=1 rowcount=1>" + body + "</table>");
  EXPECT_EQ(none.fif.find("<TCAP>"), std::string::npos);
  EXPECT_EQ(none.fif.find("<P>"), std::string::npos);
}

TEST(Table, StructuralErrorsEndTheConversion) {
  // A valid table start, so that the error comes from what follows it. Each source breaks off
  // right after the offending markup, which keeps later errors out of the case.
  const std::string head = "<table colcount=1 rowcount=1>";
  const struct {
    std::string bif;
    int message;
  } cases[] = {
      {"<table colcount=1 rowcount=1 width=1>", -5142},
      {"<table colcount=0 rowcount=1>", -5144},
      {"<table rowcount=1>", -5144},
      {"<table colcount=128 rowcount=1>", -5150},
      {"<table colcount=200 rowcount=2>", -5150},
      {"<table colcount=1 rowcount=40000>", -5150},
      {head + "<tblrow>", -5146},
      {head + "<tblcol height=1>", -5148},
      {head + "<tblcol><tblentry>", -5154},
      {head + "<tblcol><tblrow width=1>", -5156},
      {head + "<tblcol><tblrow><tblrow>", -5158},
      {head + "<tblcol><tblrow><tblentry width=1>", -5160},
      {head + "<tblcol><tblrow><tblentry>x<tblrow>", -5162},
      {head + "<tblcol><tblrow><tblentry>x</tblentry><tblentry>", -5166},
      {head + "<tblcol><tblrow><tblentry>x</tblentry></tblrow><p>x", -5170},
  };
  for (const auto& c : cases) {
    const test::BlockRun run = runBlocks(c.bif);
    // The return code is the same for all cases; only the message number tells which rule was
    // broken.
    EXPECT_EQ(run.code, -5002) << c.bif;
    EXPECT_NE(run.message(c.message), nullptr) << c.bif;
  }
}

// In a table of 2 columns and 1 row, 5 more columns shrink to 1 and 9 more rows to 0. The
// conversion goes on with message 5152.
TEST(Table, SpansPastTheEdgeAreCapped) {
  const test::BlockRun run = runBlocks(
      "<table colcount=2 rowcount=1><tblcol width=144><tblcol width=144>"
      "<tblrow><tblentry morecols=5 morerows=9>x</tblentry></tblrow></table>");
  ASSERT_EQ(run.code, 0);
  EXPECT_NE(run.message(5152), nullptr);
  EXPECT_NE(run.fif.find(tag("<TBLENTRY>", f3(1, 0, 0) + ' ' + f3(0, 0, 0))), std::string::npos);
}

// The first cell covers columns 1 and 2, yet the source still has an entry for column 2. That
// entry is dropped with message 5164 and takes no column, so "y" lands in column 3 instead of
// running past the row's end.
TEST(Table, CoveredEntryOfTheWriteFilterIsSkipped) {
  const test::BlockRun run = runBlocks(
      "<table colcount=3 rowcount=1><tblcol width=144><tblcol width=144><tblcol width=144>"
      "<tblrow><tblentry morecols=1>x</tblentry><tblentry morerows=0 morecols=0 halign='left'></tblentry>"
      "<tblentry>y</tblentry></tblrow></table>");
  ASSERT_EQ(run.code, 0);
  EXPECT_NE(run.message(5164), nullptr);
  EXPECT_NE(run.fif.find("\r\ny\r\n"), std::string::npos);
  // The covered cell (1,2) still has its index line, with length and offset 0.
  EXPECT_NE(run.fif.find(tag("<COMMENT>", f3(1, 2, 0) + ' ' + std::string(9, ' ') + "0")), std::string::npos);
}

}  // namespace
}  // namespace qvx::conv
