// Notebooks made from text notebooks.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "qvx/buildcmn/notebook.h"
#include "notebookptr.h"
#include "scratchdir.h"
#include "uirecorder.h"

using qvx::test::ScratchDir;
using qvx::test::Notebook;
using qvx::test::UiRecorder;

namespace {

// Makes the notebook file from a text notebook and reads it back.
class TextNotebookTest : public ::testing::Test {
 protected:
  // Answers the return code of the conversion: 0 when the notebook was made. The file names are
  // fixed, so a second call in the same test works on the same two paths, and readBack knows where
  // to look.
  uint16_t generate(const std::string& text) {
    std::string textPath = dir.write("book.txt", text);
    return GenNoteBookFromText(textPath.c_str(), dir.file("book.bbo").c_str());
  }
  // The returned pointer owns the record; the build record only borrows it for the read. The check
  // is an EXPECT because a function that returns a value cannot use ASSERT.
  Notebook readBack() {
    Notebook nb(AllocateNewBBOINFO());
    BUILDINFO build{};
    build.pBBOInfo = nb.get();
    EXPECT_EQ(ReadBBOFile(&build, dir.file("book.bbo").c_str()), 0);
    return nb;
  }
  ScratchDir dir;
};

struct TextCase {
  const char* name;
  std::string lines;  // after the first line
  // Gets the notebook as read back from the file, so a case covers both the reading of the text
  // and the round trip through the notebook file.
  std::function<void(const BBOINFO&)> check;
};
// Cases show by name in test listings.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }


class TextNotebookCaseTest : public TextNotebookTest,
                             public ::testing::WithParamInterface<TextCase> {};

TEST_P(TextNotebookCaseTest, SetsWhatItsLinesSay) {
  // The first line is added here, so a case holds only the lines it is about. The ASSERT stops the
  // test before it reads a notebook that was not made.
  ASSERT_EQ(generate("<NotebookFile>\n" + GetParam().lines), 0);
  Notebook nb = readBack();
  GetParam().check(*nb);
}

// Longer than the 128 characters a title keeps, so that the cut shows.
const std::string kLongTitle(200, 'T');

INSTANTIATE_TEST_SUITE_P(
    Lines, TextNotebookCaseTest,
    ::testing::Values(
        TextCase{"Defaults", "",
                 [](const BBOINFO& n) {
                   const BBOADVINFO& a = *n.pBBOAdvInfo;
                   EXPECT_STREQ(a.szDictionary, "ENU");
                   EXPECT_EQ(a.ulCodePage, 850u);
                   // Seven switches of 0 or 1 add up to 7 only when all of them are on. A new
                   // switch added to the sum needs the total raised with it.
                   EXPECT_EQ(a.fInclGraphics + a.fContIfMissing + a.fSkim4 + a.fContinue +
                                 a.fReflowText + a.fReflowTable + a.fVerbatim,
                             7);
                   EXPECT_EQ(a.fSaveBIF, 0);
                   EXPECT_EQ(n.pBBOConInfo->fTableOfCont, 1);
                   EXPECT_EQ(n.pBBOConInfo->fTitlePage, 0);
                   EXPECT_STREQ(n.pBBOGenInfo->szDocFName, "");
                 }},
        TextCase{"DebugModeWithBlanksAndSmallLetters", "  <Debug Mode   =   yes >\n",
                 [](const BBOINFO& n) { EXPECT_EQ(n.pBBOAdvInfo->fSaveBIF, 1); }},
        TextCase{"DebugModeOther", "<Debug Mode=maybe>\n",
                 [](const BBOINFO& n) { EXPECT_EQ(n.pBBOAdvInfo->fSaveBIF, 0); }},
        TextCase{"IncludeGraphicsNo", "<include graphics? = No>\n<start skim ? = nope>\n"
                                      "<Continue with missing references? = yes>\n",
                 [](const BBOINFO& n) {
                   EXPECT_EQ(n.pBBOAdvInfo->fInclGraphics, 0);
                   // The default is 1, so "nope" has turned it off: a value need not be exactly
                   // "no" to do so.
                   EXPECT_EQ(n.pBBOAdvInfo->fSkim4, 0);
                   // Already 1 by default; this checks that "yes" leaves it on.
                   EXPECT_EQ(n.pBBOAdvInfo->fContIfMissing, 1);
                 }},
        TextCase{"DutchModern", "<Language = Dutch Modern>\n",
                 [](const BBOINFO& n) { EXPECT_STREQ(n.pBBOAdvInfo->szDictionary, "NLB"); }},
        TextCase{"Dutch", "<Language = dutch>\n",
                 [](const BBOINFO& n) { EXPECT_STREQ(n.pBBOAdvInfo->szDictionary, "NLD"); }},
        TextCase{"BokmalCodePage850", "<Language = Norwegian Bokm\x86l>\n",
                 [](const BBOINFO& n) { EXPECT_STREQ(n.pBBOAdvInfo->szDictionary, "NOR"); }},
        TextCase{"BokmalUtf8", "<Language = Norwegian Bokm\xC3\xA5l>\n",
                 [](const BBOINFO& n) { EXPECT_STREQ(n.pBBOAdvInfo->szDictionary, "NOR"); }},
        TextCase{"UnknownLanguage", "<Language = Klingon>\n",
                 [](const BBOINFO& n) { EXPECT_STREQ(n.pBBOAdvInfo->szDictionary, "ENU"); }},
        TextCase{"Codepage1252", "<Codepage = 1252>\n",
                 [](const BBOINFO& n) { EXPECT_EQ(n.pBBOAdvInfo->ulCodePage, 850u); }},
        TextCase{"Codepage437", "<Codepage = 437>\n",
                 [](const BBOINFO& n) { EXPECT_EQ(n.pBBOAdvInfo->ulCodePage, 437u); }},
        TextCase{"OverLongTitle", "<Book Title = " + kLongTitle + ">\n",
                 [](const BBOINFO& n) {
                   // Of the 200 characters the first 128 stay. An over-long text is cut without an
                   // error, unlike an over-long file name.
                   EXPECT_EQ(std::string(n.pBBOConInfo->szTitle), kLongTitle.substr(0, 128));
                 }},
        TextCase{"SwitchedTexts", "<Title Page = Cover>\n<Copyright = (c) 2024>\n"
                                  "<List Of Tables = Tables>\n<Security = Internal>\n",
                 [](const BBOINFO& n) {
                   const BBOCONINFO& c = *n.pBBOConInfo;
                   // No line sets this switch by itself: giving the text turns it on.
                   EXPECT_EQ(c.fTitlePage, 1);
                   EXPECT_STREQ(c.szTitlePage, "Cover");
                   EXPECT_EQ(c.fCopyright, 1);
                   EXPECT_STREQ(c.szCopyright, "(c) 2024");
                   EXPECT_EQ(c.fListOfTab, 1);
                   // Had no line of its own, so it stays off although the list of tables is on.
                   EXPECT_EQ(c.fListOfFig, 0);
                   EXPECT_STREQ(c.szSecurity, "Internal");
                 }},
        // The key runs to "=", even past a ">": the value follows the "=".
        TextCase{"KeyClosedBeforeTheEqualsSign", "<Title Page>=x\n<Book Title>= A > B\n",
                 [](const BBOINFO& n) {
                   // The key is read up to "=", which makes it "Title Page>", and it is still
                   // recognised. The value "x" has no closing ">" and runs to the end of its line.
                   EXPECT_EQ(n.pBBOConInfo->fTitlePage, 1);
                   EXPECT_STREQ(n.pBBOConInfo->szTitlePage, "x");
                   // The value ends at the first ">" after the "=", and the blanks around it are
                   // dropped: " A > B" gives "A".
                   EXPECT_STREQ(n.pBBOConInfo->szTitle, "A");
                 }},
        TextCase{"FilesAndOddLines",
                 "<Document Name = /src/a b.doc>\nnot a key line\n\n<Unknown = x>\n"
                 "<Book File Name=/books/a.boo\n<Author>\n<Document Number = DN-7>\n",
                 [](const BBOINFO& n) {
                   // Blanks inside a value are kept. The line without a key, the empty line and
                   // the unknown key that follow it are passed over without an error.
                   EXPECT_STREQ(n.pBBOGenInfo->szDocFName, "/src/a b.doc");
                   EXPECT_STREQ(n.pBBOGenInfo->szBookFName, "/books/a.boo");  // no ">"
                   EXPECT_STREQ(n.pBBOConInfo->szAuthor, "");  // no "=": an empty value
                   // The last line still counts, so none of the odd lines before it ended the
                   // reading.
                   EXPECT_STREQ(n.pBBOConInfo->szDocNum, "DN-7");
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextNotebookTest, FirstLineMustBeTheNotebookTag) {
  // The first line that is not blank decides: the tag on the second line comes too late.
  EXPECT_EQ(generate("<Notebook Name = x>\n<NotebookFile>\n"), 8);
  // Blank lines and blanks before the tag are skipped, its case does not matter, and neither does
  // text after it.
  EXPECT_EQ(generate("\n   \n  <notebookfile> extra\n<Author = me>\n"), 0);
  // The temporary notebook lives until the comparison is done; its texts must not be used after
  // this statement.
  EXPECT_STREQ(readBack()->pBBOConInfo->szAuthor, "me");
  EXPECT_EQ(generate("\n  \n"), 0);  // blank lines only: no settings
  // A text file that cannot be opened gives the same code as a missing tag. The next call has a
  // good text but no folder for the notebook, which gives 12.
  EXPECT_EQ(GenNoteBookFromText(dir.file("absent.txt").c_str(), dir.file("x.bbo").c_str()), 8);
  EXPECT_EQ(GenNoteBookFromText(dir.write("t.txt", "<NotebookFile>\n").c_str(),
                                dir.file("no/such/x.bbo").c_str()),
            12);
}

// Lines are read whole: what follows a long value on its line is part of
// that line, never a key of its own.
TEST_F(TextNotebookTest, LongLinesAreReadWhole) {
  // "<Book Title = " is 14 characters, so with 241 more the embedded key starts right after
  // character 255. A reader taking lines in pieces of 255 would find it at the start of a piece
  // and take it for a key.
  std::string title(241, 't');
  ASSERT_EQ(generate("<NotebookFile>\n<Book Title = " + title + "<Rules File Name = evil.rul>\n"
                     "<Author = " + std::string(300, 'a') + ">\n<Date = 2024>\n"),
            0);
  Notebook nb = readBack();
  // Still empty, so the embedded key was read as part of the title's line.
  EXPECT_STREQ(nb->pBBOGenInfo->szRulesFName, "");
  EXPECT_EQ(std::string(nb->pBBOConInfo->szTitle), std::string(128, 't'));  // texts are cut
  EXPECT_EQ(std::string(nb->pBBOConInfo->szAuthor), std::string(128, 'a'));
  // Found although the line before it is over 300 characters long.
  EXPECT_STREQ(nb->pBBOConInfo->szDate, "2024");
}

// A line of a megabyte is read in bounded pieces: its text is cut to the
// field, nothing of it spills into a line of its own, the next line counts.
TEST_F(TextNotebookTest, AnEndlessLineTakesNoMoreThanItsPiece) {
  // 1 << 20 is 1,048,576 characters, with a language key behind them on the same line.
  ASSERT_EQ(generate("<NotebookFile>\n<Book Title = " + std::string(1 << 20, 'x') + "<Language = German>\n" +
                     "<Author = Ann>\n"),
            0);
  Notebook nb = readBack();
  EXPECT_EQ(std::string(nb->pBBOConInfo->szTitle), std::string(128, 'x'));
  // The default dictionary: the key at the end of the long line was dropped with the rest of it.
  EXPECT_STREQ(nb->pBBOAdvInfo->szDictionary, "ENU");
  EXPECT_STREQ(nb->pBBOConInfo->szAuthor, "Ann");
}

// A file name longer than its field is refused with message 1208 (the name
// and the room), never cut to another file's name; no notebook is made.
TEST_F(TextNotebookTest, AnOverLongFileNameIsRefusedNotCut) {
  struct {
    const char* key;
    // Length of the whole name, with the "/d/" it starts with.
    size_t length;
    // Kept as text because the message carries it as text, right behind the name.
    const char* room;
  } cases[] = {{"Document Name", 100000, "256"},  // one limit for every path
               {"Rules File Name", 257, "256"},
               {"Book File Name", 300, "256"},
               {"Notebook Name", 1000, "256"}};
  for (const auto& c : cases) {
    // A new recorder for each case, in place before the conversion runs, so that written holds
    // this case's message alone.
    UiRecorder recorder;
    // "/d/" takes 3 of the characters, so the name comes out at exactly c.length.
    std::string name = "/d/" + std::string(c.length - 3, 'n');
    EXPECT_EQ(generate(std::string("<NotebookFile>\n<") + c.key + " = " + name + ">\n"), 20)
        << c.key;
    EXPECT_FALSE(std::filesystem::exists(dir.file("book.bbo"))) << c.key;
    ASSERT_EQ(recorder.written.size(), 1u) << c.key;
    // The error writer gets this message's number negated, while the numbers of SendStatus reach
    // it positive.
    EXPECT_EQ(recorder.written[0].number, -1208);
    // A line keeps its first 1,024 characters: a longer name is refused by them.
    const size_t kept = 1024 - (std::string("<") + c.key + " = ").size();
    // "<Document Name = " is 17 characters, which leaves 1,007 of the 100,000 in the message. The
    // other names are shorter than what is kept, so substr gives them whole. The room follows with
    // nothing between.
    EXPECT_EQ(recorder.written[0].text, name.substr(0, kept) + c.room);
  }
  // A name of exactly its field's room fits.
  ASSERT_EQ(generate("<NotebookFile>\n<Book File Name = /b/" + std::string(253, 'b') + ">\n"), 0);
  // "/b/" and 253 more make 256, the longest name accepted; 257 is refused above. The terminating
  // NUL needs one more byte in the field.
  EXPECT_EQ(std::strlen(readBack()->pBBOGenInfo->szBookFName), 256u);
}

TEST_F(TextNotebookTest, SampleNotebookConverts) {
  // The sample is read from the source tree; only the notebook made from it goes to the scratch
  // folder.
  std::string sample = std::string(QVX_SOURCE_DIR) + "/samples/sample-notebook.txt";
  ASSERT_EQ(GenNoteBookFromText(sample.c_str(), dir.file("book.bbo").c_str()), 0);
  Notebook nb = readBack();
  EXPECT_STREQ(nb->pBBOGenInfo->szBookFName, "sample.boo");
  EXPECT_STREQ(nb->pBBOConInfo->szTitle, "A Sample Book");
  EXPECT_STREQ(nb->pBBOAdvInfo->szDictionary, "ENU");
  // Differs from the default of 1, so the sample's own line must have been read.
  EXPECT_EQ(nb->pBBOAdvInfo->fSkim4, 0);
}

}  // namespace
