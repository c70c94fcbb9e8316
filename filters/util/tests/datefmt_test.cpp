// Date fields: the picture codes, English and French names, and the output bound.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "qvx/filt/datefmt.h"

namespace qvx::filt {
namespace {

// Wednesday, 7 March 2001, 9:05.
ClockRecord March7() {
  ClockRecord date{};
  date.dayOfWeek = 3;
  // Years count from 1980: 21 is 2001, which code 4 prints in full and code 5 as 1.
  date.year = 21;
  date.month = 3;
  date.day = 7;
  date.hour = 9;
  date.minute = 5;
  return date;
}

ClockRecord At(int hour, int minute) {
  ClockRecord date = March7();
  date.hour = static_cast<uint8_t>(hour);
  date.minute = static_cast<uint8_t>(minute);
  return date;
}

// The defaults are US English and Latin-1. A smaller max tests the bound, but it must not exceed
// the 100 bytes of the buffer. Comparing the length with strlen also proves that the NUL was
// written.
std::string Format(const char* format, const ClockRecord& date, int32_t language = 1033,
                   int32_t page = 819, size_t max = 100) {
  char out[100];
  size_t length = LocalizedComputeCurDTFCallersClock(format, out, max, date, language, page);
  EXPECT_EQ(length, std::strlen(out));
  return out;
}

TEST(DateFormat, PictureCodes) {
  struct Case {
    const char* format;
    ClockRecord date;
    const char* expected;
  };
  // A % pads a number with a zero and a $ with a blank, while either one shortens a name to three
  // letters. At hour 13, code 7 gives 13 and code 8 gives 1. The \x01 leaves nothing in the
  // output.
  const Case cases[] = {
      {"%2/%1/5", March7(), "03/07/1"},
      {"$3", March7(), "Mar"},
      {"3 $1, 4", March7(), "March  7, 2001"},
      {"6, %6", March7(), "Wednesday, Wed"},
      {"9", March7(), "05"},
      {"7:9 0", At(0, 30), "12:30 am"},
      {"7 8 0", At(13, 5), "13 1 pm"},
      {"%8", At(12, 0), "12"},
      {"$5", March7(), " 1"},
      {"Date: 1\x01.", March7(), "Date: 7."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(Format(c.format, c.date), c.expected);
  }
}

TEST(DateFormat, FrenchNamesInTheTargetCodePage) {
  ClockRecord february = March7();
  february.month = 2;
  february.dayOfWeek = 3;
  EXPECT_EQ(Format("6 1 3 4", March7(), 1036), "mercredi 7 mars 2001");
  // 1036, 3084, 2060 and 4108 are regional forms of French with the same low ten bits, 0x0C. The é
  // is E9 in code page 819 and 82 in 850.
  EXPECT_EQ(Format("3", february, 3084, 819), "f\xE9vrier");
  EXPECT_EQ(Format("3", february, 2060, 850), "f\x82vrier");
  EXPECT_EQ(Format("$3", february, 4108, 850), "f\x82v");
  EXPECT_EQ(Format("6", March7(), 1031), "Wednesday");  // not French: English
}

TEST(DateFormat, EveryWriteStaysInsideTheOutput) {
  // Literal characters are bounded as codes are: the NUL always fits.
  EXPECT_EQ(Format("abcdefgh", March7(), 1033, 819, 5), "abcd");
  // A code is written only with room for the longest (nine bytes).
  EXPECT_EQ(Format("ab3", March7(), 1033, 819, 12), "abMarch");
  // After "ab" a limit of 11 leaves nine bytes, one short of a nine-letter name and its NUL, so
  // the code is dropped although March would fit.
  EXPECT_EQ(Format("ab3", March7(), 1033, 819, 11), "ab");
  // Preset to a letter, so the check below fails unless the NUL is really written.
  char out[1] = {'x'};
  EXPECT_EQ(LocalizedComputeCurDTFCallersClock("abc", out, 1, March7(), 1033, 819), 0u);
  EXPECT_EQ(out[0], '\0');
}

TEST(DateFormat, TheClockIsASeam) {
  SetDateClock([](ClockRecord& record) { record = March7(); });
  char out[32];
  ComputeCurDTF("%1.%2.4", out, sizeof out);
  // Cleared before the check, so the fixed date does not carry over into later tests.
  SetDateClock(nullptr);
  EXPECT_STREQ(out, "07.03.2001");
}

TEST(DateFormat, AddnumWritesNoLeadingZeros) {
  char out[6] = {};
  EXPECT_EQ(addnum(out, 0), 1);
  EXPECT_EQ(std::string(out, 1), "0");
  EXPECT_EQ(addnum(out, 12345), 5);
  // Compared by the returned length, because a shorter number may leave old digits behind it: 907
  // is written over 12345.
  EXPECT_EQ(std::string(out, 5), "12345");
  EXPECT_EQ(addnum(out, 907), 3);
  EXPECT_EQ(std::string(out, 3), "907");
}

}  // namespace
}  // namespace qvx::filt
