// The layout record readers: tab stops, the ruler and the indent look-ahead.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "icf_input.h"
#include "qvx/filt/fmtread.h"
#include "qvx/filt/icfread.h"
#include "qvx/icf/notation.h"

namespace qvx::filt {
namespace {

using icf::test::icf;
using test::StringInput;

// Feeds records in a readable notation to the layout readers and checks both what they decode and
// where they leave the input. icf() turns the notation into stream bytes, a StringInput makes
// these the current input, and StringInput::rest() gives what is still unread. The record's code
// goes in separately as a number, because the readers start just after it. The tab and ruler
// readers consume their records, while the indent look-ahead has to give its input back.
int32_t Code(const char* text) { return StrToIcfCode(text); }

// Fills up the fields that a case does not care about: "C0|" and 31 zero fields make the 32 map
// fields of an NTB, so that the next field is the first one of types.
std::string Fields(int count, const char* field) {
  std::string text;
  for (int i = 0; i < count; ++i) text += std::string(field) + "|";
  return text;
}

struct Stop {
  uint32_t position;
  char type;
  // Zero means no leader, so cases that name only position and type also check that none was set.
  int32_t leader = 0;
};

std::vector<Stop> StopsOf(const TabTable& tabs) {
  std::vector<Stop> stops;
  for (int i = 0; i < tabs.count; ++i)
    stops.push_back({tabs.positions[i], static_cast<char>(tabs.types[i]), tabs.leaders[i]});
  return stops;
}

void ExpectStops(const TabTable& tabs, const std::vector<Stop>& expected) {
  std::vector<Stop> stops = StopsOf(tabs);
  // Stops before the loop can index past the shorter list. It leaves only this helper, so the
  // caller still goes on to check the rest of the input.
  ASSERT_EQ(stops.size(), expected.size());
  for (size_t i = 0; i < stops.size(); ++i) {
    EXPECT_EQ(stops[i].position, expected[i].position) << i;
    EXPECT_EQ(stops[i].type, expected[i].type) << i;
    EXPECT_EQ(stops[i].leader, expected[i].leader) << i;
  }
}

TEST(TabRecords, ColumnMapsTypesAndTwips) {
  struct Case {
    const char* name;
    const char* code;
    std::string input;  // after the record's code
    bool twips;
    std::vector<Stop> stops;
  };
  // In an STB the map follows twenty other fields; in an NTB it comes first. A column is 144
  // twips, so column 9 becomes 1296. Each hexadecimal digit of a type field is one stop's type, in
  // order: 12 makes the stops of C0 a C and an R, and 18 a C and a V.
  const Case cases[] = {
      // byte k, bit 7 is column 8k; a TBT field of hexadecimal 10 is a decimal stop;: 0x80 column 0, 0x40 in byte 1 column 9
      {"a short map", "STB", Fields(20, "0") + "80|40]after", false, {{0, 'N'}, {9, 'N'}}},
      {"the first and last bit of a byte", "STB", Fields(20, "0") + "81]after", false,
       {{0, 'N'}, {7, 'N'}}},
      {"columns as twips", "STB", Fields(20, "0") + "80|40]after", true, {{0, 'N'}, {1296, 'N'}}},
      {"types two to a field", "NTB", "C0|" + Fields(31, "0") + "12]after", false, {{0, 'C'}, {1, 'R'}}},
      // three positions announced, two given: the list ends where they do
      {"a twips list replaces the columns", "NTB",
       "C0|" + Fields(31, "0") + Fields(60, "0") + "3|100|200]after", true, {{100, 'N'}, {200, 'N'}}},
      // after 32 map fields and 20 type fields, the leaders: "." and "_"
      {"leaders after the types", "NTB", "C0|" + Fields(31, "0") + "18|" + Fields(19, "0") + "2E|5F]after",
       false, {{0, 'C', '.'}, {1, 'V', '_'}}},
      {"a decimal stop from the record after", "NTB", "C0][TBT2|0|10]after", false,
       {{0, 'N'}, {1, 'D'}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StringInput input(icf(c.input));
    TabTable tabs;
    LoadNTB(Code(c.code), tabs, c.twips);
    ExpectStops(tabs, c.stops);
    // Shows that the record end was consumed too, and in the last case also the whole TBT record.
    EXPECT_EQ(StringInput::rest(), "after");
  }
}

TEST(RulerRecord, PositionsTypesAndTheTabRecordAfterIt) {
  // The fields are the value 1, a count of 3, three positions and three types. N and the empty
  // type both come out as L. The NTB after the ruler is consumed but adds no stop.
  StringInput input(icf("1|3|600|1200|1800|N|R||][NTB80]after"));
  TabTable tabs;
  int32_t value = 0;
  EXPECT_EQ(LoadRUL(value, tabs), 3);
  EXPECT_EQ(value, 1);
  ExpectStops(tabs, {{600, 'L'}, {1200, 'R'}, {1800, 'L'}});
  EXPECT_EQ(StringInput::rest(), "after");
}

TEST(IndentLookAhead, MeasuresAndGivesTheInputBack) {
  struct Case {
    const char* name;
    const char* code;
    const char* input;  // after the record's code
    int32_t indent;
    // In twips: the first line's indent, that of the other lines, and the right indent.
    IndentMeasures measures;
    // Equal to the input except in the three IPS cases where spaces or a tab are dropped.
    const char* rest;  // what the input holds afterwards
  };
  // The third and fourth fields of STM and IPS are a span's start and end. In the first case 720
  // and the 144 of LRT add up to 864. Where 360 to 1080 follows an indent of 720, the span counts
  // from 720 and adds only 360, giving 1080. A margin of 1440 leaves 720 of 2160.
  const Case cases[] = {
      {"indent and a right indent before the text", "STM", "0|0|0|720][LRT0|0|144]ab[HNL]", 0,
       {864, 864, 144}, "0|0|0|720][LRT0|0|144]ab[HNL]"},
      {"an indent within the text moves only the other lines", "STM", "0|0|0|720]ab[STM0|0|720|1440]c[HNL]",
       0, {720, 1440, 0}, "0|0|0|720]ab[STM0|0|720|1440]c[HNL]"},
      {"measured from the margin", "STM", "0|0|0|2160]x", 1440, {720, 720, 0}, "0|0|0|2160]x"},
      {"a first line left of the others", "STM", "0|0|0|1440][LMR0|0|720]x", 0, {720, 1440, 0},
       "0|0|0|1440][LMR0|0|720]x"},
      {"absolute indents drop the spaces they stand for", "IPS", "0|0|720|1008]  x[HNL]", 0,
       {1008, 720, 0}, "0|0|720|1008]x[HNL]"},
      {"style records are passed over", "STM", "0|0|0|720][STYBody|[STM0|0|0|9999]][STE]x", 0,
       {720, 720, 0}, "0|0|0|720][STYBody|[STM0|0|0|9999]][STE]x"},
      {"a span starts where the one before it ended", "STM", "0|0|0|720][STM0|0|360|1080]x", 0,
       {1080, 1080, 0}, "0|0|0|720][STM0|0|360|1080]x"},
      {"a right indent in twips", "STM", "0|0|0|720][RMI0|360]x", 0, {720, 720, 360},
       "0|0|0|720][RMI0|360]x"},
      {"a right indent in columns", "STM", "0|0|0|720][RMI2]x", 0, {720, 720, 288},
       "0|0|0|720][RMI2]x"},
      {"a reset starts the measures afresh", "STM", "0|0|0|720][LRT0|0|144][ETM][LRT0|0|72]x", 0,
       {72, 72, 72}, "0|0|0|720][LRT0|0|144][ETM][LRT0|0|72]x"},
      {"a reset ends the absolute indent", "IPS", "0|0|720|1008][ETM][STM0|0|0|144]x", 0,
       {144, 144, 0}, "0|0|720|1008][ETM][STM0|0|0|144]x"},
      {"a tab standing for the spaces leaves the input, the spaces stay", "IPS",
       "0|0|720|1008][TAB1]  x", 0, {1008, 720, 0}, "0|0|720|1008]  x"},
      {"another tab stays and the spaces go", "IPS", "0|0|720|1008][TAB2]  x", 0, {1008, 720, 0},
       "0|0|720|1008][TAB2]x"},
      {"measures past 32 bits are bounded", "STM", "0|99999999999][LRT0|0|2147483647]x", 0,
       {INT32_MAX, INT32_MAX, INT32_MAX}, "0|99999999999][LRT0|0|2147483647]x"},
      {"a second line end ends the look-ahead", "STM", "0|0|0|720][SNL][NLN][STM0|0|720|1440]", 0,
       {720, 720, 0}, "0|0|0|720][SNL][NLN][STM0|0|720|1440]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StringInput input(icf(c.input));
    IndentMeasures measures;
    // Styles are passed over in this mode, so the 9999 inside the STY record must not reach the
    // measures.
    ASSERT_TRUE(LoadSTMTwipsMode(c.indent, measures, Code(c.code), StyleMode::kPassOverStyles));
    EXPECT_EQ(measures.first, c.measures.first);
    EXPECT_EQ(measures.rest, c.measures.rest);
    EXPECT_EQ(measures.extra, c.measures.extra);
    // The expected rest is in notation and must be turned into bytes first, as rest() answers raw
    // stream bytes.
    EXPECT_EQ(StringInput::rest(), icf(c.rest));
  }
}

}  // namespace
}  // namespace qvx::filt
