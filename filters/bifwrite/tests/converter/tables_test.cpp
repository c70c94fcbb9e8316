// Tables and term lists of the stream, written as BIF (worked out by hand)
// and read on by the converter's pass 0 without a message.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bifw_test_support.h"
#include "blocks_testkit.h"
#include "convtest.h"
#include "pass0_reads.h"
#include "qvx/icf/writer.h"
#include "qvx/j7j.h"
#include "qvx/j7jaddr.h"
#include "qvx/buildcmn/rulesdata.h"

namespace qvx::bifw::test {
namespace tables_test {

using qvx::icf::Field;
using Icf = qvx::icf::Writer;

// Rules with the two term lists, "Terms" and "Glossary terms", and the
// table caption style "Table caption".
struct TermListRules {
  TermListRules() {
    std::memset(&rules, 0, sizeof rules);
    std::memset(lists, 0, sizeof lists);
    std::memset(&caption, 0, sizeof caption);
    std::strcpy(caption.szStyleName, "Table caption");
    captions = TOPICDATA{&caption, nullptr, nullptr};
    rules.pCaptionData[1] = &captions;
    std::strcpy(lists[0].szStyleName, "Terms");
    std::strcpy(lists[1].szStyleName, "Glossary terms");
    rules.ulCodePage = 1252;
    rules.pTermList[0] = &lists[0];
    rules.pTermList[1] = &lists[1];
    J7JRegisterAddress(address(), J7J_ADDR_RULES);
  }
  ~TermListRules() { J7JReleaseAddress(address(), J7J_ADDR_RULES); }
  uint64_t address() const { return reinterpret_cast<uintptr_t>(&rules); }
  RULESDATA rules;
  FIGUREDATA lists[2];
  INSPECDATA caption;
  TOPICDATA captions;
};

struct Written {
  int32_t result;
  std::string bif;
  std::string body;
  std::vector<int> messages;  // of the write filter, but for the missing style sheet's
};

Written Write(const std::string& stream, const std::string& docType = "200") {
  static TermListRules rules;
  TempDir dir;
  MessageLog log;
  Conversion conversion;
  conversion.head = convtest::bifHead();
  conversion.stream = stream;
  conversion.options = BuildManagerOptions(dir.file("none.rul"), rules.address(), dir.file("doc.fpi"), docType);
  Converted out = Convert(conversion, dir);
  Written written{out.result, out.bif, out.body, {}};
  for (const Message& m : log.all())
    if (m.number != 7003) written.messages.push_back(m.number);
  return written;
}

Written Write(const Icf& stream) { return Write(stream.bytes()); }

// Pass 0 over the whole BIF: it runs through and writes no message.
void ExpectPass0Reads(const Written& written) {
  ASSERT_EQ(written.result, J7J_OK);
  ExpectPass0ReadsBif(written.bif);
}

// What lies between the start of the first table and the end of the last.
std::string Tables(const std::string& body) {
  size_t from = body.find("<table");
  size_t to = body.rfind("</table>");
  if (from == std::string::npos || to == std::string::npos) return {};
  return body.substr(from, to + 8 - from);
}

const std::string kRow = "<tblrow height=0 heightspace='auto' topgutter=0 botgutter=0 tblhead='no'>\r\n";
const std::string kRowEnd = "</tblrow>\r\n";

std::string Entry(const std::string& text, int moreRows = 0, int moreCols = 0, const std::string& align = "left",
                  const std::string& lines = "") {
  return "<tblentry morerows=" + std::to_string(moreRows) + " morecols=" + std::to_string(moreCols) +
         " halign='" + align + "'" + lines + ">\r\n" + text + "\r\n</tblentry>\r\n";
}

std::string Column(int width, int gutter) {
  return "<tblcol width=" + std::to_string(width) + " lgutter=0 rgutter=" + std::to_string(gutter) +
         ">\r\n</tblcol>\r\n";
}

std::string TableStart(int n, int columns, int rows) {
  return "<table id='tbl" + std::to_string(n) + "' blines=0 colcount=" + std::to_string(columns) +
         " rowcount=" + std::to_string(rows) + ">\r\n";
}

// A cell record: column, columns and rows spanned, continuation, alignment.
Icf& Cell(Icf& s, int column, int columns = 1, int rows = 1, int continuation = 0) {
  return s.record("BCO", {Field::dec(column), Field::dec(columns), Field::dec(rows), Field::dec(continuation),
                          Field::dec(0)});
}

// The check itself: pass 0 does read the tables, so a row short of an
// entry is found.
TEST(Tables, Pass0FindsARowShortOfAnEntry) {
  Written w{J7J_OK, convtest::bifHead() + "<p>\r\nx\r\n" + TableStart(1, 2, 1) + Column(576, 0) + Column(576, 0) +
                        kRow + Entry("a") + kRowEnd + "\r\n</table>\r\n</quirepk>\r\n", "", {}};
  conv::test::BlockRun run = conv::test::runBlocks(w.bif.substr(w.bif.find('>') + 1));
  EXPECT_TRUE(run.code != 0 || !run.messages.empty());
}

TEST(Tables, APlainTableHasItsColumnsRowsAndEntries) {
  Icf s;
  s.paragraph("Before");
  s.table({10, 6, 8}, {{"a1", "b1", "c1"}, {"a2", "b2", "c2"}});
  s.paragraph("After");
  Written w = Write(s);
  // Columns one character apart: widths of 10, 6 and 8 characters of 144
  // twips, gutters of one character, none after the last column.
  EXPECT_EQ(Tables(w.body), TableStart(1, 3, 2) + Column(1440, 144) + Column(864, 144) + Column(1152, 0) + kRow +
                                Entry("a1") + Entry("b1") + Entry("c1") + kRowEnd + kRow + Entry("a2") +
                                Entry("b2") + Entry("c2") + kRowEnd + "\r\n</table>");
  EXPECT_LT(w.body.find("Before"), w.body.find("<table")) << w.body;
  EXPECT_GT(w.body.find("After"), w.body.find("</table>")) << w.body;
  EXPECT_TRUE(w.messages.empty()) << w.messages[0];
  ExpectPass0Reads(w);
}

TEST(Tables, TablesAreNumberedAndGuttersUnderAThresholdAreNone) {
  Icf s;
  s.table({4}, {{"one"}});
  // A second set of bounds in twips replaces the first: gutters of 50
  // twips (none) and 100.
  s.record("CDS", {Field::hex(8), Field::dec(3), Field::dec(0), Field::dec(7), Field::dec(0), Field::dec(7),
                   Field::dec(14), Field::dec(0), Field::dec(14), Field::dec(21), Field::dec(0), Field::dec(0),
                   Field::dec(1000), Field::dec(0), Field::dec(1050), Field::dec(2000), Field::dec(0),
                   Field::dec(2100), Field::dec(3000), Field::dec(0)});
  s.record("BCM").rowStart();
  Cell(s, 1).text("x").cellEnd();
  Cell(s, 2).text("y").cellEnd();
  Cell(s, 3).text("z").cellEnd();
  s.tableEnd();
  Written w = Write(s);
  std::string tables = Tables(w.body);
  EXPECT_NE(tables.find(TableStart(1, 1, 1) + Column(576, 0)), std::string::npos) << tables;
  EXPECT_NE(tables.find(TableStart(2, 3, 1) + Column(1000, 0) + Column(950, 100) + Column(900, 0)),
            std::string::npos)
      << tables;
  ExpectPass0Reads(w);
}

// A cell spanning two columns has one entry, no entry for the column it
// covers; a cell spanning two rows has, in the row below, an empty entry
// in its column. The stream gives a continuation cell for each covered
// place.
TEST(Tables, SpanningCells) {
  Icf s;
  s.tableStart({5, 5, 5}).rowStart();
  Cell(s, 1, 2).text("wide").cellEnd();
  Cell(s, 2, 1, 1, 1).cellEnd();
  Cell(s, 3).text("c1").cellEnd();
  s.rowStart();
  Cell(s, 1, 1, 2).text("tall").cellEnd();
  Cell(s, 2).text("b2").cellEnd();
  Cell(s, 3).text("c2").cellEnd();
  s.rowStart();
  Cell(s, 1, 1, 1, 1).cellEnd();
  Cell(s, 2).text("b3").cellEnd();
  Cell(s, 3).text("c3").cellEnd();
  s.tableEnd();
  Written w = Write(s);
  const std::string empty = "<tblentry morerows=0 morecols=0 halign='left'>\r\n\r\n</tblentry>\r\n";
  EXPECT_EQ(Tables(w.body), TableStart(1, 3, 3) + Column(720, 144) + Column(720, 144) + Column(720, 0) + kRow +
                                Entry("wide", 0, 1) + Entry("c1") + kRowEnd + kRow + Entry("tall", 1, 0) +
                                Entry("b2") + Entry("c2") + kRowEnd + kRow + empty + Entry("b3") + Entry("c3") +
                                kRowEnd + "\r\n</table>");
  ExpectPass0Reads(w);
}

TEST(Tables, BordersOfTheRowGoToItsEntries) {
  Icf s;
  s.tableStart({4, 4, 4});
  // Top; left and right; bottom (bits 12-15, 8-11, 4-7, 0-3).
  s.record("BRO", {Field::dec(0), Field::dec(0), Field::dec(0), Field::hex(0xF000), Field::hex(0x0F0F),
                   Field::hex(0x00F0)});
  for (int c = 1; c <= 3; ++c) Cell(s, c).text("x").cellEnd();
  s.tableEnd();
  Written w = Write(s);
  EXPECT_NE(w.body.find(Entry("x", 0, 0, "left", " topline='solid'") + Entry("x", 0, 0, "left",
                        " leftline='solid' rightline='solid'") + Entry("x", 0, 0, "left", " botline='solid'")),
            std::string::npos)
      << w.body;
  ExpectPass0Reads(w);
}

// The cell's alignment is found by looking ahead through its leading
// records; the last one seen wins.
TEST(Tables, CellAlignmentFromItsLeadingRecords) {
  Icf s;
  s.tableStart({4, 4, 4, 4}).rowStart();
  Cell(s, 1).record("CTX").text("centred").cellEnd();
  Cell(s, 2).record("BRA").text("right").cellEnd();
  Cell(s, 3).record("BCA").record("ERJ").text("left").cellEnd();
  Cell(s, 4).text("plain").record("BRA").cellEnd();  // after text: too late
  s.tableEnd();
  Written w = Write(s);
  std::string tables = Tables(w.body);
  for (const char* part : {"halign='center'>\r\ncentred", "halign='right'>\r\nright", "halign='left'>\r\nleft",
                           "halign='left'>\r\nplain"}) {
    EXPECT_NE(tables.find(part), std::string::npos) << part << "\n" << tables;
  }
  ExpectPass0Reads(w);
}

// A table caption before the table is held until the table is written;
// one after it is written before the table's end.
TEST(Tables, CaptionsBeforeAndAfterTheTable) {
  Icf s;
  s.paragraph("Prices", "Table caption");
  s.table({4}, {{"one"}});
  s.paragraph("Between");
  s.table({4}, {{"two"}});
  s.paragraph("Costs", "Table caption");
  s.paragraph("After");
  Written w = Write(s);
  const std::string& b = w.body;
  size_t first = b.find(TableStart(1, 1, 1) + "<tcap blines=288>\r\n");
  size_t second = b.find(TableStart(2, 1, 1));
  EXPECT_NE(first, std::string::npos) << b;
  EXPECT_LT(first, b.find("Prices")) << b;
  EXPECT_LT(b.find("Prices"), b.find("<tblcol")) << b;
  EXPECT_LT(b.find("two"), b.find("<tcap", second)) << b;
  EXPECT_LT(b.find("<tcap", second), b.find("Costs")) << b;
  EXPECT_LT(b.find("Costs"), b.find("</table>", second)) << b;
  EXPECT_LT(b.find("</table>", second), b.find("After")) << b;
  ExpectPass0Reads(w);
}

// After a paragraph of the first term list a two-column table is a
// definition list whose first row gives the headings.
TEST(TermLists, TwoColumnsAfterTheFirstTermListAreADefinitionList) {
  Icf s;
  s.paragraph("Words", "Terms");
  s.table({8, 20}, {{"Term", "Meaning"}, {"cat", "an animal"}, {"dog", "another"}});
  s.paragraph("After");
  Written w = Write(s);
  EXPECT_NE(w.body.find("<dl tsize=1152 break='fit'>\r\n<dthd>Term\r\n<ddhd>Meaning\r\n<dt>cat\r\n<dd>an "
                        "animal\r\n<dt>dog\r\n<dd>another\r\n</dl>\r\n"),
            std::string::npos)
      << w.body;
  EXPECT_EQ(w.body.find("<table"), std::string::npos);
  EXPECT_TRUE(w.messages.empty()) << w.messages[0];
  ExpectPass0Reads(w);
}

TEST(TermLists, OtherColumnCountsGiveAWarningAndATable) {
  Icf s;
  s.paragraph("Words", "Terms");
  s.table({4, 4, 4}, {{"a", "b", "c"}});
  Written w = Write(s);
  EXPECT_EQ(w.messages, std::vector<int>{7010});
  EXPECT_NE(w.body.find(TableStart(1, 3, 1)), std::string::npos) << w.body;
  EXPECT_EQ(w.body.find("<dl"), std::string::npos);
  ExpectPass0Reads(w);
}

// The second term list gives the glossary, written in the rear matter.
TEST(TermLists, TheSecondTermListIsTheGlossary) {
  Icf s;
  s.paragraph("Words", "Glossary terms");
  s.table({8, 20}, {{"cat", "an animal"}, {"dog", "another"}});
  s.paragraph("After");
  Written w = Write(s);
  size_t rear = w.body.find("<rear>");
  size_t glossary = w.body.find("<gl>");
  EXPECT_NE(w.body.find("<gt>cat\r\n<gd>an animal\r\n<gt>dog\r\n<gd>another"), std::string::npos) << w.body;
  EXPECT_LT(rear, glossary);
  EXPECT_LT(w.body.find("After"), rear);
  EXPECT_EQ(w.body.find("<table"), std::string::npos);
  ExpectPass0Reads(w);
}

// Damaged or unusual tables: the text stays, the BIF stays readable.
TEST(Tables, ACountOfColumnsPastTheLimitIsRefusedAndTheTextKept) {
  for (int64_t columns : {201LL, 2147483647LL}) {
    SCOPED_TRACE(columns);
    Icf s;
    s.record("CDS", {Field::hex(8), Field::dec(columns), Field::dec(0), Field::dec(4), Field::dec(0)});
    s.record("BCM").rowStart();
    Cell(s, 1).text("kept").cellEnd();
    s.tableEnd();
    Written w = Write(s);
    EXPECT_EQ(w.messages, std::vector<int>{7040});
    EXPECT_EQ(w.body.find("<table"), std::string::npos);
    EXPECT_NE(w.body.find("kept"), std::string::npos);
    ExpectPass0Reads(w);
  }
}

TEST(Tables, ATableWithoutItsEndEndsAtTheEndOfTheInput) {
  Icf s;
  s.tableStart({4, 4}).rowStart();
  Cell(s, 1).text("a").cellEnd();
  Cell(s, 2).text("b").cellEnd();
  Written w = Write(s);
  EXPECT_EQ(Tables(w.body), TableStart(1, 2, 1) + Column(576, 144) + Column(576, 0) + kRow + Entry("a") +
                                Entry("b") + kRowEnd + "\r\n</table>");
  ExpectPass0Reads(w);
}

// A row short of cells is filled with empty entries; a cell past the last
// column joins the entry before it; a cell spanning rows past the table's
// end gets the rows it spans.
TEST(Tables, RowsAlwaysHoldTheirColumns) {
  Icf s;
  s.tableStart({4, 4, 4}).rowStart();
  Cell(s, 1).text("only").cellEnd();
  s.rowStart();
  Cell(s, 1).text("a").cellEnd();
  Cell(s, 3, 1, 2).text("c").cellEnd();
  Cell(s, 5).text("+more").cellEnd();
  s.tableEnd();
  Written w = Write(s);
  const std::string empty = "<tblentry morerows=0 morecols=0 halign='left'>\r\n\r\n</tblentry>\r\n";
  EXPECT_EQ(Tables(w.body), TableStart(1, 3, 3) + Column(576, 144) + Column(576, 144) + Column(576, 0) + kRow +
                                Entry("only") + empty + empty + kRowEnd + kRow + Entry("a") + empty +
                                Entry("c+more", 1, 0) + kRowEnd + kRow + empty + empty + empty + kRowEnd +
                                "\r\n</table>");
  ExpectPass0Reads(w);
}

// A damaged count of rows spanned, far past the table's end, adds no more
// rows than the stream gave the table and is counted as a damaged record;
// made whole it would write 32767 rows of every column.
TEST(Tables, ASpanFarPastTheEndAddsNoMoreRowsThanTheTableHas) {
  Icf s;
  s.tableStart({4, 4}).rowStart();
  Cell(s, 1, 1, 32767).text("a").cellEnd();
  Cell(s, 2).text("b").cellEnd();
  s.tableEnd();
  Written w = Write(s);
  ASSERT_EQ(w.result, J7J_OK);
  EXPECT_EQ(Count(w.body, "<tblrow"), 2u);
  EXPECT_EQ(Count(w.body, "<tblentry"), 4u);
  EXPECT_NE(w.body.find("rowcount=2>"), std::string::npos);
  EXPECT_EQ(w.messages, std::vector<int>{7024});
}

// Streams of type 349 give each row a definition of its own; rows that
// follow one another become one table whose columns are all the rows'
// column boundaries joined. An empty cell under a cell of the same bounds
// continues it.
TEST(RowByRowTables, RowsWithDifferentColumnsGiveOneJoinedGrid) {
  auto definition = [](Icf& s, std::vector<std::pair<int, int>> columns) {
    std::vector<Field> fields = {Field::hex(8), Field::dec(static_cast<int64_t>(columns.size()))};
    for (auto [left, right] : columns) {
      fields.push_back(Field::dec(left));
      fields.push_back(Field::dec(right));
      fields.push_back(Field::dec(0));
    }
    s.record("CDS", fields).record("BCM").rowStart();
  };
  Icf s;
  s.paragraph("Before");
  definition(s, {{0, 10}, {10, 20}});
  Cell(s, 1).text("a").cellEnd();
  Cell(s, 2).text("b").cellEnd();
  s.tableEnd();
  definition(s, {{0, 5}, {5, 10}, {10, 20}});
  Cell(s, 1).text("c").cellEnd();
  Cell(s, 2).text("d").cellEnd();
  Cell(s, 3).text("e").cellEnd();
  s.tableEnd();
  definition(s, {{0, 10}, {10, 20}});
  Cell(s, 1).text("f").cellEnd();
  Cell(s, 2).record("BCA").cellEnd();
  s.tableEnd();
  s.paragraph("After");
  Written w = Write(s.bytes(), "349");
  const std::string empty = "<tblentry morerows=0 morecols=0 halign='left'>\r\n\r\n</tblentry>\r\n";
  // Boundaries at 0, 5, 10 and 20 characters: columns of 720, 720 and
  // 1440 twips, no gutters.
  EXPECT_EQ(Tables(w.body), TableStart(1, 3, 3) + Column(720, 0) + Column(720, 0) + Column(1440, 0) + kRow +
                                Entry("a", 0, 1) + Entry("b") + kRowEnd + kRow + Entry("c") + Entry("d") +
                                Entry("e", 1, 0) + kRowEnd + kRow + Entry("f", 0, 1) + empty + kRowEnd +
                                "\r\n</table>");
  EXPECT_LT(w.body.find("Before"), w.body.find("<table"));
  EXPECT_GT(w.body.find("After"), w.body.find("</table>"));
  ExpectPass0Reads(w);
}

// A cell's bytes are taken whole: a zero byte in it cuts nothing off; a
// row whose table end never comes still gives its table. The cell's end
// never comes either: the stream is cut off inside it, which fails the
// conversion (7028) after the table is written.
TEST(RowByRowTables, CellBytesAreTakenWholeAndAnEndlessRowIsKept) {
  Icf s;
  s.record("CDS", {Field::hex(8), Field::dec(1), Field::dec(0), Field::dec(4), Field::dec(0)}).record("BCM").rowStart();
  Cell(s, 1).text("x");
  std::string stream = s.bytes() + std::string(1, '\0') + "y";
  Written w = Write(stream, "349");
  EXPECT_EQ(Tables(w.body), TableStart(1, 1, 1) + Column(576, 0) + kRow + Entry("xy") + kRowEnd + "\r\n</table>");
  EXPECT_EQ(w.result, J7J_ERR_INVALID_DOC);
  EXPECT_EQ(std::count(w.messages.begin(), w.messages.end(), -7028), 1);
  ExpectPass0ReadsBif(w.bif);
}

}  // namespace tables_test
}  // namespace qvx::bifw::test
