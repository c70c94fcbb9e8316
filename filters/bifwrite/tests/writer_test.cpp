// The writer core inside a running conversion: the highlight switches, the
// main pass's text paths, nesting levels, and what the options select.
#include <gtest/gtest.h>

#include "bifw_test_support.h"
#include "converter.h"
#include "state/output.h"
#include "qvx/filt/icfread.h"
#include "qvx/filt/options.h"
#include "qvx/j7jaddr.h"
#include "qvx/buildcmn/oswrap.h"
#include "qvx/rulesio.h"
#include "stream/input/records.h"
#include "tags/tags.h"

namespace qvx::bifw::test {
namespace {

using qvx::filt::Options;
using qvx::filt::StrToIcfCode;

// Runs pieces of the writer inside a conversion and checks the paragraph text or the writer state
// they leave. RunInside takes the code to run, then the stream it reads and the option strings,
// both of which may be left out. Checks on Writer() and Options() stand inside the lambda, while
// the paragraph is compared afterwards from the returned Inside. In the table-driven tests
// SCOPED_TRACE names the row that failed.
std::string R(const char* code) { return Record(code); }

// A switch record writes nothing by itself; the tags come out with the next character. In BBT x
// ITO y, the x opens hp2, and the y first closes it and then opens hp3, since one element stands
// for the whole set of highlights. Switches that cancel out between two characters therefore leave
// no tags. The expected text ends with an open element where nothing follows to close it.
TEST(SwitchTable, HighlightRecordsBecomeElementsBeforeTheNextCharacter) {
  struct Case {
    const char* name;
    std::string stream;
    std::string paragraph;
  };
  const Case cases[] = {
      {"bold", R("BBT") + "x", "<hp2>x"},
      {"italic", R("ITO") + "x", "<hp1>x"},
      {"underline", R("BUL") + "x", "<hp5>x"},
      {"double underline", R("BDU") + "x", "<hp5>x"},
      {"EUL ends a double underline", R("BDU") + R("EUL") + "x", "x"},
      {"bold and italic", R("BBT") + R("ITO") + "x", "<hp3>x"},
      {"italic added to bold", R("BBT") + "x" + R("ITO") + "y", "<hp2>x</hp2><hp3>y"},
      {"bold, italic, underline", R("BUL") + R("BBT") + R("ITO") + "x", "<hp8>x"},
      {"underline and bold", R("BUL") + R("BBT") + "x", "<hp7>x"},
      {"underline and italic", R("BUL") + R("ITO") + "x", "<hp6>x"},
      {"bold ends", R("BBT") + "x" + R("EBT") + "y", "<hp2>x</hp2>y"},
      {"a second on changes nothing", R("BBT") + "x" + R("BBT") + "y", "<hp2>xy"},
      {"an off of an attribute that is off", R("EBT") + "x", "x"},
      {"switched on and off between characters", "x" + R("BBT") + R("EBT") + "y", "xy"},
      {"strikeout", R("BSO") + "x" + R("ESO") + "y", "<md>x</md>y"},
      {"capitals", R("BCU") + "ab1" + R("ECU") + "c", "AB1c"},
      {"revision", R("BRL") + "x" + R("ERL") + "y",
       "<rev refid=REV1S10N1>x<erev refid=REV1S10N1>y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Inside inside = RunInside(ReadThroughMainPass, c.stream);
    EXPECT_EQ(inside.paragraph, c.paragraph);
  }
}

TEST(SwitchTable, RowsOfTheCodes) {
  struct Case {
    const char* code;
    int row;
    int isOn;
  };
  // BDU has row 4, apart from the plain underline's row 2, and EUL answers row 2 although it ends
  // a double underline as well.
  const Case cases[] = {{"BBT", 0, 1}, {"EBT", 0, 0}, {"ITF", 1, 0}, {"EUL", 2, 0},
                        {"BSO", 3, 1}, {"BDU", 4, 1}, {"ECU", 5, 0}, {"BRL", 6, 1},
                        {"HNL", -1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    int isOn = 0;
    EXPECT_EQ(SwitchedICF(StrToIcfCode(c.code), isOn), c.row);
    // HNL is no switch and answers -1; what isOn holds then is left unchecked.
    if (c.row >= 0) {
      EXPECT_EQ(isOn, c.isOn);
    }
  }
}

// Each less-than sign becomes <<> on its own, so two in a row give <<><<>.
TEST(MainPass, LessThanIsWrittenInTheLiteralForm) {
  EXPECT_EQ(RunInside(ReadThroughMainPass, "a<b<<c").paragraph, "a<<>b<<><<>c");
  // The text of an index entry given inside its record takes the same form.
  Inside entry = RunInside(
      [] {
        // Set before the pass starts, so that it reads the text as if already inside a BMT record.
        CurrentState(Writer())->WaitingForThisICFToTerminate = StrToIcfCode("BMT");
        ReadThroughMainPass();
      },
      "a<b");
  EXPECT_EQ(entry.paragraph, "a<<>b");
}

TEST(MainPass, TheByteAfterAStrayControlByteIsNeverLost) {
  // A control byte before what looks like a record's GS only starts a record
  // when GS follows it directly.
  std::string stream = std::string("a\x01") + kEsc + kGs + "BBT" + kRs + "b";
  // The 0x01 leaves no text, yet the ESC after it must still open the record: were it swallowed
  // with the stray byte, hp2 would be missing.
  EXPECT_EQ(RunInside(ReadThroughMainPass, stream).paragraph, "a<hp2>b");
}

// Sub-documents nested deeper than the stack holds: the levels beyond it are
// not created, their text stays in the deepest level, and nothing is lost.
TEST(Levels, TwentyFiveNestedLevelsKeepTheirText) {
  std::string expected;
  Inside inside = RunInside([&] {
    for (int level = 0; level < 25; ++level) {
      PutParsedDataString(Writer(), "L" + std::to_string(level) + " ");
      expected += "L" + std::to_string(level) + " ";
      PushState(Writer(), kFootnote, kNoBuffer);
    }
    // Counting from the single level that remains at the end, nineteen pushes reach 20 and the
    // last six add none. L19 to L24 and "deep" thus share the deepest level.
    EXPECT_EQ(Writer().Depth, 20);
    PutParsedDataString(Writer(), "deep");
    expected += "deep";
    for (int level = 0; level < 25; ++level) {
      int buffer = PopState(Writer());
      // There are more pops than levels created, so a pop without a buffer has nothing to append
      // or close.
      if (buffer == kNoBuffer) continue;
      // Levels come off innermost first, each appended to the text of the one below, which
      // restores the order of writing. The buffer has to be emptied before it is closed.
      FromBufferToParagraph(Writer(), buffer);
      CloseBuffer(buffer);
    }
    EXPECT_EQ(Writer().Depth, 1);
  });
  EXPECT_EQ(inside.paragraph, expected);
}

TEST(Options, VersionSelectsTheCodePage) {
  struct Case {
    const char* version;
    int32_t codePage;
  };
  // Position counts: x0437 selects 437 whatever its first character, but 0437 is one character
  // short and falls to 850, as do an empty version and 00819.
  const Case cases[] = {{"00437", 437}, {"00850", 850}, {"0437", 850}, {"x0437", 437},
                        {"", 850},      {"00819", 850}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    RunInside(
        [&] {
          SetCodePage(Writer());
          EXPECT_EQ(Writer().TargetCodePage, c.codePage);
        },
        {}, {std::string("/V") + c.version});
  }
}

TEST(Options, ReadFilterNumberIsTheThreeDigitOptionWhereverItStands) {
  struct Case {
    const char* name;
    std::vector<std::string> options;
    int16_t number;
  };
  // Without the PICTURE label the number moves up one place, so a fixed index would miss it.
  // Leading zeros are decimal, 001 being 1, and -1 means that no option is a number.
  const Case cases[] = {
      {"the build manager's options",
       {"/rulefile=r", "/errormsghandle=0", "/graphiccat=g", "PICTURE=P", "E=/x", "/GVRH", "200"},
       200},
      {"the picture label missing",
       {"/rulefile=r", "/errormsghandle=0", "/graphiccat=g", "E=/x", "/GVRH", "109"},
       109},
      {"the number first", {"001", "/GVRH"}, 1},
      {"no number", {"/rulefile=r", "/GVRH"}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunInside([&] { EXPECT_EQ(ReadFilterNumber(), c.number); }, {}, c.options);
  }
}

// Holds a rules structure in this process, whose address the tests pass in decimal as
// /errormsghandle, registered or not.
class Rules : public ::testing::Test {
 protected:
  void SetUp() override { InitRULESDATA(&rules_); }
  uint64_t address() const { return reinterpret_cast<uintptr_t>(&rules_); }
  // A rules file with one heading style.
  std::string WriteRulesFile(const TempDir& dir) {
    RULESDATA* rules = static_cast<RULESDATA*>(_Q7Calloc(1, sizeof(RULESDATA)));
    InitRULESDATA(rules);
    rules->ulCodePage = 1252;
    TOPICDATA* topic = AllocateTopicData();
    std::snprintf(topic->pInspecData->szStyleName, 33, "%s", "Heading 1");
    AddTopicLinkedListItem(&rules->pTopicData[1], topic);
    std::string path = dir.file("book.rul");
    // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
    // returns a value.
    EXPECT_EQ(WriteRulesFileData(path.c_str(), rules, 0), 0);
    // The structure is gone before the path is returned, so a heading found later can only come
    // from the file.
    FreeRULESDATA(rules);
    return path;
  }
  RULESDATA rules_{};
};

TEST_F(Rules, ReadInPlaceWhenThisProcessRegisteredTheAddress) {
  rules_.ulCodePage = 437;
  J7JRegisterAddress(address(), J7J_ADDR_RULES);
  RunInside(
      [&] {
        LoadRule(Writer(), Options().messageHandle);
        // The same pointer proves that no copy was made; the path given names no usable file.
        EXPECT_EQ(Writer().Rules, &rules_);
        EXPECT_EQ(Writer().RulesCodePage, 437u);
      },
      {}, {"/rulefile=/nowhere/book.rul", "/errormsghandle=" + std::to_string(address())});
  // rules_ ends with the fixture, so its address must not stay registered after the test.
  J7JReleaseAddress(address(), J7J_ADDR_RULES);
}

TEST_F(Rules, LoadedFromTheRulesFileWhenTheAddressIsNotRegistered) {
  TempDir dir;
  std::string path = WriteRulesFile(dir);
  RunInside(
      [&] {
        LoadRule(Writer(), Options().messageHandle);
        const RULESDATA* rules = Writer().Rules;
        ASSERT_NE(rules, nullptr);
        // An address nobody registered must not be used as a pointer, even though this one happens
        // to be valid.
        EXPECT_NE(rules, &rules_);
        ASSERT_NE(rules->pTopicData[1], nullptr);
        EXPECT_STREQ(rules->pTopicData[1]->pInspecData->szStyleName, "Heading 1");
        EXPECT_EQ(Writer().RulesCodePage, 819u);  // 1252 is read as 819
      },
      {}, {"/rulefile=" + path, "/errormsghandle=" + std::to_string(address())});
}

TEST_F(Rules, AnUnreadableRulesFileIsWarnedOfAndLeavesNoRules) {
  TempDir dir;
  qvx::filt::test::writeFile(dir.file("bad.rul"), "not a rules file");
  for (const std::string& path : {dir.file("bad.rul"), dir.file("missing.rul")}) {
    // A new log for each path, so the count of one below belongs to this file alone.
    MessageLog log;
    RunInside([&] {
      LoadRule(Writer(), Options().messageHandle);
      EXPECT_EQ(Writer().Rules, nullptr);
    }, {}, {"/rulefile=" + path, "/errormsghandle=0"});
    // ASSERT, since the next line indexes the first entry.
    ASSERT_EQ(log.numbered(7026).size(), 1u);
    // rfind with position 0 matches only at the start: the message has to begin with the path.
    EXPECT_EQ(log.numbered(7026)[0].text.rfind(path, 0), 0u);
  }
  // No rules file and no address: no rules, and nothing to warn of.
  MessageLog log;
  RunInside([] {
    LoadRule(Writer(), Options().messageHandle);
    EXPECT_EQ(Writer().Rules, nullptr);
  });
  EXPECT_TRUE(log.all().empty());
}

}  // namespace
}  // namespace qvx::bifw::test
