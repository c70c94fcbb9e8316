// Characters given by number, symbol fonts, font changes and date fields as
// the write filter brings them into the book's code page.
#include <gtest/gtest.h>

#include "bifw_test_support.h"
#include "qvx/filt/datefmt.h"
#include "qvx/filt/fontwidth.h"
#include "state/output.h"
#include "stream/input/handlers.h"

namespace qvx::bifw::test {
namespace characters_test {

std::string R(const char* code, const std::vector<std::string>& fields = {}) { return Record(code, fields); }

// A font table of three faces: 1 Arial, 2 Symbol, 3 ZapfDingbats (in any case).
std::string Fonts() {
  return R("FDT", {"3", "0", "0", "1", "Arial", "0", "2", "Symbol", "0", "3", "zapfdingbats", "0"});
}
// A font change to `font` at 12 points.
std::string Font(const char* font) { return R("SPF", {"0", "0", "12", font, "240"}); }

std::string Paragraph(const std::string& stream) { return RunInside(ReadThroughMainPass, stream).paragraph; }

TEST(CharacterRecords, IntoTheBooksCodePage) {
  struct Case {
    const char* name;
    std::string stream;
    std::string paragraph;  // the book's code page is 850
  };
  const Case cases[] = {
      {"UCS from 437", R("UCS", {"82", "41"}) + "x", "\x82" "Ax"},
      {"HEX: a less-than in its literal form", R("HEX", {"3C"}), "<<>"},
      {"XCS from 437: its fallback is dropped", R("XCS", {"437", "82"}) + "ex", "\x82x"},
      {"XCS from 819", R("XCS", {"819", "E9"}) + "ex", "\x82x"},
      {"XCS: 819's sharp s is 850's", R("XCS", {"819", "DF"}) + "sx", "\xE1x"},
      {"XCS missing from 850: the fallback", R("XCS", {"437", "E4"}) + "Sx", "Sx"},
      {"XCS 819 trademark", R("XCS", {"819", "99"}) + "Tx", "<sym char=8482>x"},
      {"XCS 819 copyright", R("XCS", {"819", "A9"}) + "cx", "<sym char=169>x"},
      {"XCS of the book's own page", R("XCS", {"850", "82"}) + "ex", "\x82x"},
      {"UCS with no form in 850 is left out", R("UCS", {"E4"}) + "x", "x"},
      {"the middle dot is written as the bullet byte", R("HEX", {"FA"}), "\x07"},
      // a number past a byte is no character
      {"XCS past a byte: the fallback", R("XCS", {"850", "182"}) + "ex", "ex"},
      {"UCS past a byte is left out", R("UCS", {"182", "41"}), "A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Paragraph(c.stream), c.paragraph);
  }
}

TEST(CharacterRecords, IntoCodePage437) {
  Inside inside = RunInside(
      [] {
        Writer().TargetCodePage = 437;
        ReadThroughMainPass();
      },
      R("XCS", {"819", "E9"}) + "e" + R("UCS", {"82", "182"}) + R("XCS", {"819", "D0"}) + "D");
  EXPECT_EQ(inside.paragraph, "\x82\x82" "D");
}

TEST(SymbolFonts, BytesBecomeSymbols) {
  struct Case {
    const char* name;
    std::string stream;
    std::string paragraph;
  };
  const Case cases[] = {
      {"Symbol b is beta, a space stays", Fonts() + Font("2") + "b b", "<sym char=946> <sym char=946>"},
      // An XCS code stands as the font's byte; a UCS or HEX code is looked up
      // as the book's code page gives it.
      {"Symbol by number", Fonts() + Font("2") + R("XCS", {"819", "D4"}) + R("XCS", {"819", "62"}),
       "<sym char=8482><sym char=946>"},
      {"Symbol: a UCS code is taken in the book's code page", Fonts() + Font("2") + R("UCS", {"B1"}),
       "<sym char=177>"},
      {"Symbol: other bytes are bullets", Fonts() + Font("2") + "Q", "<sym char=8226>"},
      {"dingbat digits", Fonts() + Font("3") + R("UCS", {"80", "89", "8B", "94"}),
       "<sym char=48><sym char=57><sym char=48><sym char=57>"},
      {"dingbat arrows and quote",
       Fonts() + Font("3") + R("XCS", {"819", "C3"}) + R("XCS", {"819", "C4"}) + R("XCS", {"819", "C7"}) +
           R("XCS", {"819", "C9"}) + "x}",
       "<sym char=8592><sym char=8594><sym char=8593><sym char=8595>\""},
      {"back to a text font", Fonts() + Font("2") + "b" + Font("1") + "b", "<sym char=946>b"},
      {"a font the table lacks changes nothing", Fonts() + Font("9") + "b", "b"},
      {"no font table: the change is skipped", Font("2") + "b", "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Paragraph(c.stream), c.paragraph);
  }
}

TEST(FontChanges, TheFontTableAndWidths) {
  Inside inside = RunInside(
      [] {
        ReadThroughMainPass();
        WriterState& w = Writer();
        ASSERT_EQ(w.FontTable.size(), 3u);
        EXPECT_EQ(w.FontTable[1].Id, 2);
        EXPECT_EQ(w.FontTable[1].Face, "Symbol");
        // A face in a nested UCS record, one with an empty name.
        EXPECT_EQ(w.FontTable[2].Face, "A\x82z");
        // Courier, 200 twips taken as (200 + 20) / 20 = 11 points.
        EXPECT_EQ(qvx::filt::CharWidth('i'), 11 * 12);
      },
      R("FDT", {"3", "0", "0", "1", "Courier", "0", "2", "Symbol", "0", "3",
                "A" + R("UCS", {"82"}) + "z", "0"}) +
          R("SPF", {"0", "0", "10", "1", "200"}) + R("SPF", {"0", "0", "10", "1", "200"}) + "x");
  EXPECT_EQ(inside.paragraph, "x");  // a change to the current font writes nothing
  qvx::filt::ResetFontWidths();
}

// A size at the top of the field's range is taken as the largest font.
TEST(FontChanges, AnyFieldSizeIsAFontSize) {
  RunInside(
      [] {
        ReadThroughMainPass();
        EXPECT_EQ(qvx::filt::CharWidth('i'), qvx::filt::kMaxFontPoints * 12);
      },
      R("FDT", {"1", "0", "0", "1", "Courier", "0"}) + R("SPF", {"0", "0", "10", "1", "2147483647"}));
  qvx::filt::ResetFontWidths();
}

TEST(DateRecords, TheFieldOfTheClock) {
  qvx::filt::SetDateClock([](qvx::filt::ClockRecord& date) {
    date = {};
    date.dayOfWeek = 3;
    date.year = 21;
    date.month = 2;
    date.day = 7;
    date.hour = 9;
    date.minute = 5;
  });
  // "%2/%1/5" and "1 3 4" as hexadecimal character fields.
  EXPECT_EQ(Paragraph(R("DTF", {"25", "32", "2F", "25", "31", "2F", "35"}) + "x"), "02/07/1x");
  Inside french = RunInside(
      [] {
        CurrentState(Writer())->LanguageCode = 1036;
        ReadThroughMainPass();
      },
      R("DTF", {"31", "20", "33", "20", "34"}));
  EXPECT_EQ(french.paragraph, "7 f\x82vrier 2001");
  qvx::filt::SetDateClock(nullptr);
}

TEST(DateRecords, DateTextIsMarkedUntilItsFieldEnds) {
  std::string stream = std::string("a") + kEsc + kGs + "DTXdate" + kUs + "skipped" + kRs + "b";
  EXPECT_EQ(Paragraph(stream), "a<md>date</md>b");
}

}  // namespace characters_test
}  // namespace qvx::bifw::test
