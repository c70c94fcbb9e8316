// Records no handler knows: the exception list file, inline marks, the
// ignore list.
#include <gtest/gtest.h>

#include "filter_test_support.h"
#include "qvx/filt/byteio.h"
#include "qvx/filt/oslayer.h"
#include "qvx/filt/services.h"
#include "qvx/filt/settings.h"

namespace qvx::filt {
namespace {

using test::readFile;
using test::RunConversion;
using test::TempDir;

// Fields 1 and 2 of a record whose ESC, GS and code were already read, a
// nested record, then plain text.
const std::string kRecordRest = "1\x1F" "2\x1F\x1B\x1D" "DEF9\x1E\x1Etext";

// What one run of handle leaves behind. The answers and marks have one entry per code, in order; a
// mark is the first byte of the code's buffer after except has returned.
struct Outcome {
  std::string output;
  std::string rest;  // input left after the records
  std::vector<int> answers;
  std::vector<char> marks;
};

// Writes one record body per code and a single "text" after them, then calls except once for each
// code. Whatever except leaves unread lands in rest, so anything but "text" there means that a
// call stopped too early or read too far.
Outcome handle(const TempDir& dir, uint32_t flags, const std::vector<std::string>& codes) {
  std::string input;
  // Drops the four letters of "text", which must come only once, after the last record.
  for (size_t i = 0; i < codes.size(); ++i) input += kRecordRest.substr(0, kRecordRest.size() - 4);
  input += "text";
  test::writeFile(dir.file("in.icf"), input);
  Outcome outcome;
  RunConversion([&](int, char**) {
    Settings().flags = flags;
    int32_t in = J7Jopen(dir.file("in.icf"), 1, 0);
    int32_t out = J7Jopen(dir.file("out"), 2, 0);
    b_open(in, out, 64);
    EXPECT_EQ(exopen(dir.file("except.lst")), 0);
    for (const std::string& code : codes) {
      // A copy, because except writes its mark into the buffer it is given and the codes are
      // const.
      std::string text = code;
      outcome.answers.push_back(except(0, 0, text.data()));
      outcome.marks.push_back(text[0]);
    }
    for (int c = b_getc(); c != -1; c = b_getc()) outcome.rest += static_cast<char>(c);
    exclose();
    b_close();
    return 0;
  });
  outcome.output = readFile(dir.file("out"));
  return outcome;
}

// The length is explicit because a plain literal would end at the NUL: 29 characters, the NUL and
// three line ends make 36.
const std::string kHeader("LEAF AND PAGE Exception List \0\r\n\r\n\r\n", 36);

TEST(UnknownRecords, ListedInTheExceptionFile) {
  TempDir dir;
  Outcome outcome = handle(dir, kFlagExceptionFile, {"ABC", "XY1"});
  EXPECT_EQ(readFile(dir.file("except.lst")), kHeader + "<ABC>\r\n<XY1>\r\n");
  // 30 bytes of header with its NUL, 6 of line ends, and two lines of 7 bytes such as <ABC> with
  // CR and LF.
  EXPECT_EQ(readFile(dir.file("except.lst")).size(), 30u + 6 + 14);
  EXPECT_EQ(outcome.output, "");
  EXPECT_EQ(outcome.rest, "text");
  EXPECT_EQ(outcome.answers, (std::vector<int>{0, 0}));
  EXPECT_EQ(outcome.marks, (std::vector<char>{0x1E, 0x1E}));
}

TEST(UnknownRecords, MarkedInlineInTheOutput) {
  TempDir dir;
  // With both flags set the inline mark wins, and exopen does not open a list at all.
  Outcome outcome = handle(dir, kFlagExceptionFile | kFlagExceptionInline, {"ABC"});
  EXPECT_EQ(outcome.output, "<ABC> ");
  EXPECT_FALSE(test::fileExists(dir.file("except.lst")));
  EXPECT_EQ(outcome.rest, "text");
}

TEST(UnknownRecords, IgnoredAndUnlistedRecordsJustDisappear) {
  TempDir dir;
  Outcome ignored = handle(dir, kFlagExceptionFile, {"PIC", "DID"});
  // exopen has created the file, but the header goes out only with the first listed record, so it
  // stays empty here.
  EXPECT_EQ(readFile(dir.file("except.lst")), "");
  EXPECT_EQ(ignored.rest, "text");
  EXPECT_EQ(ignored.marks, (std::vector<char>{0x1E, 0x1E}));
  // A fresh directory, since the run above left an except.lst that would upset the last check.
  TempDir other;
  Outcome plain = handle(other, 1, {"ABC"});
  EXPECT_EQ(plain.output, "");
  EXPECT_EQ(plain.rest, "text");
  EXPECT_FALSE(test::fileExists(other.file("except.lst")));
}

TEST(UnknownRecords, ExceptionFileThatCannotBeMade) {
  TempDir dir;
  // An ordinary file used as a directory in the path makes the open fail.
  test::writeFile(dir.file("plain"), "");
  int answer = 0;
  RunConversion([&](int, char**) {
    Settings().flags = kFlagExceptionFile;
    answer = exopen(dir.file("plain") + "/except.lst");
    return 0;
  });
  EXPECT_EQ(answer, J7J_ERR_OPEN_EXCEPT);
}

}  // namespace
}  // namespace qvx::filt
