// Whole conversions: a stream and a BIF head in, the head with the body and
// the closing elements out; the warnings; what a failed conversion leaves.
#include <gtest/gtest.h>

#include "bifw_test_support.h"
#include "qvx/j7j.h"

namespace qvx::bifw::test {
namespace {

using qvx::filt::test::readFile;

// Compares the whole output with a stored file byte for byte, so a change in a tag's spelling, an
// attribute or a line break anywhere on this path shows up here.
TEST(Conversion, SmallStreamGivesHeadBodyAndClosingElements) {
  TempDir dir;
  Conversion conversion;
  conversion.head = Data("small-head.bif");
  conversion.stream = SmallStream();
  Converted out = Convert(conversion, dir);
  EXPECT_EQ(out.result, J7J_OK);
  EXPECT_TRUE(out.headKept);
  EXPECT_EQ(out.bif, Data("small.bif"));
}

TEST(Conversion, NoStyleSheetIsWarnedThroughTheErrorWriter) {
  TempDir dir;
  for (bool withStyleSheet : {false, true}) {
    SCOPED_TRACE(withStyleSheet ? "with a style sheet" : "without one");
    // A new log for each round keeps the warning of the round without a style sheet out of the
    // other one's count.
    MessageLog log;
    Conversion conversion;
    conversion.stream = (withStyleSheet ? Record("SYT", {"Normal"}) : "") + "text";
    Converted out = Convert(conversion, dir);
    EXPECT_EQ(out.result, J7J_OK);
    std::vector<Message> warnings = log.numbered(7003);
    // An assertion, not an expectation: the lines below read the first warning and must not run on
    // an empty list.
    ASSERT_EQ(warnings.size(), withStyleSheet ? 0u : 1u);
    if (!withStyleSheet) {
      EXPECT_EQ(warnings[0].component, "FIL");
      EXPECT_EQ(warnings[0].text, "No style sheet.");
    }
  }
}

TEST(Conversion, StreamEndingInsideAParagraphClosesEverything) {
  TempDir dir;
  Conversion conversion;
  // Bold is switched on and neither it nor the paragraph is ended by the stream. The end of input
  // has to close the highlight first, then finish the paragraph and write the closing elements.
  conversion.stream = Record("SYT", {"Normal"}) + "unfinished " + Record("BBT") + "bold";
  Converted out = Convert(conversion, dir);
  EXPECT_EQ(out.result, J7J_OK);
  EXPECT_EQ(out.body,
            "\r\n<p>\r\nunfinished <hp2>bold</hp2>\r\n<body>\r\n\r\n</body>\r\n<rear>\r\n"
            "</rear>\r\n</quirepk>\r\n");
}

TEST(Conversion, EmptyStreamStillClosesTheDocument) {
  TempDir dir;
  Conversion conversion;
  Converted out = Convert(conversion, dir);
  EXPECT_EQ(out.result, J7J_OK);
  // The same closing elements as after an unfinished paragraph, but with no paragraph start before
  // them: without text none may be written.
  EXPECT_EQ(out.body, "\r\n<body>\r\n\r\n</body>\r\n<rear>\r\n</rear>\r\n</quirepk>\r\n");
}

// Control bytes in the text that start no record: never a lost byte.
TEST(Conversion, StrayControlBytesInTheText) {
  struct Case {
    const char* name;
    std::string text;
    std::string paragraphs;  // the body's paragraphs
    int dropped;             // bytes warned of (7025)
  };
  // The start of a plain paragraph, so an expected value with two of them means that the control
  // byte split the text.
  const std::string p = "\r\n<p>\r\n";
  // Two literals need care. "\x02" stands apart from "e" because the letter would otherwise be
  // read as a further hexadecimal digit, and the text with a NUL gives its length, 3 + 1 + 3 = 7,
  // because it would otherwise end at the NUL.
  const Case cases[] = {
      {"tab", "one\ttwo", p + "one two", 0},
      {"line feed", "one\ntwo", p + "one" + p + "two", 0},
      {"carriage return", "one\rtwo", p + "one" + p + "two", 0},
      {"CR LF is one line end", "one\r\ntwo", p + "one" + p + "two", 0},
      {"form feed", "one\ftwo", p + "one" + p + "two", 0},
      {"blank lines are space before the next paragraph", "one\n\n\ntwo",
       p + "one\r\n<p blines=288>\r\ntwo", 0},
      {"other control bytes", std::string("o\x01n\x02" "e"), p + "one", 2},
      {"ESC without GS", std::string("one\x1btwo"), p + "onetwo", 1},
      {"NUL", std::string("one\0two", 7), p + "onetwo", 1},
      {"at the very end", std::string("one\x03"), p + "one", 1},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MessageLog log;
    Conversion conversion;
    conversion.stream = Record("SYT", {"Normal"}) + c.text;
    Converted out = Convert(conversion, dir);
    EXPECT_EQ(out.result, J7J_OK);
    // Cuts off the closing elements, which are the same in each case. If the body tag were
    // missing, find would answer npos, the whole body would be compared and the case would fail.
    EXPECT_EQ(out.body.substr(0, out.body.find("\r\n<body>")), c.paragraphs);
    std::vector<Message> warnings = log.numbered(7025);
    // However many bytes are dropped, there is one warning with the total as its text: two control
    // bytes give a single "2". With none dropped there is no warning at all.
    ASSERT_EQ(warnings.size(), c.dropped ? 1u : 0u);
    if (c.dropped) {
      EXPECT_EQ(warnings[0].text, std::to_string(c.dropped));
    }
  }
}

// Damaged records: the conversion succeeds and one warning counts them.
// A record the end of the stream cuts short is counted too, and it fails
// the conversion (7028, the cut record's start): the stream is cut off.
TEST(Conversion, MalformedRecordsAreCountedNotHidden) {
  struct Case {
    const char* name;
    std::string stream;
    int malformed;
    bool cutOff;
  };
  // The counts add up over the stream, so two stray field ends give one warning of "2". Only the
  // stream that ends inside a record is expected to fail.
  const Case cases[] = {
      {"none", "text", 0, false},
      {"a record end nothing waits for", std::string("te") + kRs + "xt", 1, false},
      {"field ends nothing waits for", std::string("a") + kUs + "b" + kUs + "c", 2, false},
      {"a record cut short by the end", std::string("text") + kEsc + kGs + "HN", 1, true},
      {"a record code cut by a control byte",
       std::string("te") + kEsc + kGs + "H" + kRs + "xt", 2, false},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MessageLog log;
    Conversion conversion;
    conversion.stream = Record("SYT", {"Normal"}) + c.stream;
    Converted out = Convert(conversion, dir);
    // The case that is cut off must both fail and be counted: it expects the error and, further
    // down, the usual warning with "1".
    EXPECT_EQ(out.result, c.cutOff ? J7J_ERR_INVALID_DOC : J7J_OK);
    EXPECT_EQ(log.numbered(-7028).size(), c.cutOff ? 1u : 0u);
    std::vector<Message> warnings = log.numbered(7024);
    ASSERT_EQ(warnings.size(), c.malformed ? 1u : 0u);
    if (c.malformed) {
      EXPECT_EQ(warnings[0].text, std::to_string(c.malformed));
    }
  }
}

TEST(Conversion, UnknownRecordsGoToTheExceptionHandling) {
  TempDir dir;
  // The blank belongs to the text before the unknown record, so removing the record without a
  // trace leaves "before after".
  const std::string stream =
      Record("SYT", {"Normal"}) + "before " + Record("ABC", {"1", "2"}) + "after";
  const std::string list = dir.file("except.lst");
  std::vector<std::string> options = BuildManagerOptions("", 0, dir.file("doc.fpi"));

  Conversion listed;
  listed.stream = stream;
  listed.options = options;
  // Added to a copy of the common options, so that the list file is not also in force for the
  // inline run below.
  listed.options.push_back("/PE=" + list);
  Converted out = Convert(listed, dir);
  EXPECT_EQ(out.result, J7J_OK);
  EXPECT_EQ(Count(out.body, "before after"), 1u);
  // The length is given because the header ends in a NUL that counts: 29 characters and the NUL
  // make 30. Without it the string would stop short and the comparison would fail.
  std::string header("LEAF AND PAGE Exception List \0", 30);
  EXPECT_EQ(readFile(list), header + "\r\n\r\n\r\n<ABC>\r\n");

  // Inline, the mark is text of the paragraph, its "<" in the literal form.
  Conversion inlined;
  inlined.stream = stream;
  inlined.options = options;
  inlined.options.push_back("/PC");
  out = Convert(inlined, dir);
  EXPECT_EQ(out.result, J7J_OK);
  // The blank after the mark is not in the stream, where "after" follows the record directly; it
  // comes with the mark.
  EXPECT_EQ(Count(out.body, "\r\n<p>\r\nbefore <<>ABC> after\r\n"), 1u);
}

TEST(Conversion, RecordsOnTheIgnoreListLeaveNoTrace) {
  TempDir dir;
  Conversion conversion;
  conversion.stream = Record("SYT", {"Normal"}) + "a" + Record("PIC", {"x"}) + "b";
  conversion.options = BuildManagerOptions("", 0, dir.file("doc.fpi"));
  // Asks for inline marks, so that a record not on the ignore list would show up between the two
  // letters. Without this option the clean text would prove nothing.
  conversion.options.push_back("/PC");
  Converted out = Convert(conversion, dir);
  EXPECT_EQ(Count(out.body, "\r\nab\r\n"), 1u);
}

// A failed conversion leaves the head as the build manager wrote it.
TEST(Conversion, FatalErrorsKeepTheHead) {
  TempDir dir;
  Conversion missing;
  // With no stream file the conversion fails on opening it, before there is any body to add to the
  // head.
  missing.writeStream = false;
  Converted out = Convert(missing, dir);
  EXPECT_EQ(out.result, J7J_ERR_OPEN_ICF);
  EXPECT_EQ(out.bif, missing.head);

  // Cancelled late, after the body was written out.
  qvx::filt::test::Status() = {};
  // Has to follow the reset above, which would clear it again. The status is shared, and without
  // the reset values left by an earlier test would carry over.
  qvx::filt::test::Status().cancelAt = 51;
  Conversion cancelled;
  cancelled.stream = std::string(20000, 'x');
  cancelled.status = qvx::filt::test::RecordStatusProc();
  out = Convert(cancelled, dir);
  EXPECT_EQ(out.result, J7J_CANCELED);
  // The body had already been written when the cancel came, so this checks that the file is
  // brought back to the bare head.
  EXPECT_EQ(out.bif, cancelled.head);
}

}  // namespace
}  // namespace qvx::bifw::test
