// The rules description and the sample rules file the build makes from it.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "qvx/buildcmn/oswrap.h"
#include "qvx/rulesio.h"
#include "rulesdesc.h"

namespace {

// Parses short descriptions into an empty RULESDATA and compares the lists, fields or error texts
// that come out. emptyRules prepares the structure the way mkrules does; names and ruleNames turn
// a linked list into a vector, so that order and number of items are compared at once. RulesPtr
// frees everything through FreeRULESDATA, also when an ASSERT leaves the test early. The last test
// reads bin/sample.rul as well, so the build has to have written it.
struct RulesDeleter {
  void operator()(RULESDATA* r) const { FreeRULESDATA(r); }
};
using RulesPtr = std::unique_ptr<RULESDATA, RulesDeleter>;

RulesPtr emptyRules() {
  RulesPtr r(static_cast<RULESDATA*>(_Q7Calloc(1, sizeof(RULESDATA))));
  // The memory is already owned by r, and InitRULESDATA has to run before the parser adds to the
  // lists.
  InitRULESDATA(r.get());
  return r;
}

// A group without items has a null head and gives an empty vector.
std::vector<std::string> names(const FIGUREDATA* item) {
  std::vector<std::string> out;
  for (; item; item = item->pNextFigureData) out.emplace_back(item->szStyleName);
  return out;
}

std::vector<std::string> ruleNames(const TOPICDATA* item) {
  std::vector<std::string> out;
  // A style rule keeps its name in the INSPECDATA it points to, while a FIGUREDATA holds the name
  // itself.
  for (; item; item = item->pNextTopicData) out.emplace_back(item->pInspecData->szStyleName);
  return out;
}

TEST(RulesDescription, LinesBecomeItemsOfTheirGroupsInOrder) {
  const char* text =
      "# sample\n"
      "codepage 437\n"
      "\"Heading 1\" -> topic 0 outline=1 keyword=\"Chapter ([0-9]+) \" number=\"[0-9]+\"\n"
      "H1b -> topic 0 mode=2 flags=65535   # trailing comment\n"
      "\r\n"
      "Code -> figure 2\n"
      "Cap -> caption 1\n"
      "Hint -> alert 3\n"
      "See -> reference 8\n"
      "Term -> termlist 1\n"
      "\"Say \\\"hi\\\"\" -> command";
  RulesPtr r = emptyRules();
  std::string error;
  ASSERT_TRUE(qvx::mkrules::parseRulesDescription(text, *r, error)) << error;
  EXPECT_EQ(r->ulCodePage, 437u);
  // An ASSERT, because the lines below follow the head and its next item, and both must exist. It
  // also shows that the second line for topic 0 was put after the first.
  ASSERT_EQ(ruleNames(r->pTopicData[0]), (std::vector<std::string>{"Heading 1", "H1b"}));
  const INSPECDATA& h1 = *r->pTopicData[0]->pInspecData;
  // The line for "Heading 1" gives no mode, so this is the parser's default.
  EXPECT_EQ(h1.usMode, 1);
  EXPECT_EQ(h1.usOutlineStyleIndex, 1);
  EXPECT_STREQ(h1.szKeyWordRE, "Chapter ([0-9]+) ");
  EXPECT_STREQ(h1.szNumberRE, "[0-9]+");
  const INSPECDATA& h1b = *r->pTopicData[0]->pNextTopicData->pInspecData;
  EXPECT_EQ(h1b.usMode, 2);
  // 65535 is the highest value an option accepts.
  EXPECT_EQ(h1b.usREFlag, 0xFFFF);
  // From here to the term list each line used its section's highest group, such as figure 2 or
  // reference 8.
  EXPECT_EQ(names(r->pFigureData[2]), std::vector<std::string>{"Code"});
  EXPECT_EQ(ruleNames(r->pCaptionData[1]), std::vector<std::string>{"Cap"});
  EXPECT_EQ(ruleNames(r->pAlertData[3]), std::vector<std::string>{"Hint"});
  EXPECT_EQ(ruleNames(r->pReferenceData[8]), std::vector<std::string>{"See"});
  EXPECT_EQ(names(r->pTermList[1]), std::vector<std::string>{"Term"});
  // The last line has no newline and is read all the same; its escaped quotes come back as plain
  // ones.
  EXPECT_EQ(names(r->pCommandStyle[0]), std::vector<std::string>{"Say \"hi\""});
}

// Names are written in the rules' code page, wherever its line stands, so
// that the filter, which reads the document's style names in that page,
// matches them.
TEST(RulesDescription, StyleNamesAreWrittenInTheRulesCodePage) {
  // The accented e is byte 82 in 437 and in 850 but E9 in Latin-1. The last name has 32 characters
  // and 34 bytes in UTF-8, so it passes only if the length is checked after the conversion. Its
  // expected bytes are split into several literals because a \x escape would take the digits after
  // it as well.
  const struct {
    const char* text;
    const char* name;
  } cases[] = {
      {"Caf\u00e9 -> topic 0", "Caf\x82"},               // 850, the default
      {"Caf\u00e9 -> topic 0\ncodepage 437", "Caf\x82"},
      {"codepage 1252\nCaf\u00e9 -> topic 0", "Caf\xe9"},  // Latin-1
      {"codepage 850\n\"\u00d8rsted\" -> topic 0", "\x9drsted"},
      // 32 characters in the page, though more bytes in UTF-8
      {"\u00e9234567890123456789012345678901\u00e9 -> topic 0",
       "\x82" "234567890123456789012345678901" "\x82"},
  };
  for (const auto& c : cases) {
    RulesPtr r = emptyRules();
    std::string error;
    ASSERT_TRUE(qvx::mkrules::parseRulesDescription(c.text, *r, error)) << error;
    EXPECT_EQ(ruleNames(r->pTopicData[0]), std::vector<std::string>{c.name}) << c.text;
  }
}

TEST(RulesDescription, BadLinesAreNamedWithTheirLineNumber) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"A -> topic 12", "line 1: topic needs a group from 0 to 11"},
      {"A -> alert", "line 1: alert needs a group from 0 to 3"},
      {"\n\nA -> chapter 1", "line 3: unknown element \"chapter\""},
      {"A topic 1", "line 1: expected: style name -> element [group] [options]"},
      {"A \"->\" topic 1", "line 1: expected: style name -> element [group] [options]"},
      {"\"\" -> topic 1", "line 1: the style name is empty"},
      {"\"A -> topic 1", "line 1: a quote is not closed"},
      {"Code -> figure 0 mode=1", "line 1: style names take no options"},
      {"A -> topic 0 mode=70000", "line 1: mode needs a number from 0 to 65535"},
      {"A -> topic 0 colour=red", "line 1: unknown option \"colour\""},
      {"A -> topic 0 keyword", "line 1: \"keyword\" is not an option (name=value)"},
      {"codepage 1250", "line 1: codepage needs 437, 850, 1252 or 999"},
      {"\u00d8rsted -> topic 0\ncodepage 437",
       "line 1: the style name \"\u00d8rsted\" holds \"\u00d8\", which code page 437 lacks"},
      {"codepage 999\nCaf\u00e9 -> figure 0",
       "line 2: the style name \"Caf\u00e9\" holds \"\u00e9\", which code page 999 lacks"},
      {"Caf\xc3 -> topic 0", "line 1: the style name \"Caf\xc3\" is not UTF-8"},

      {"X23456789012345678901234567890123 -> topic 0",
       "line 1: the style name is longer than 32 characters"},
      {"X2345678901234567890123456789012345 -> termlist 0",
       "line 1: the style name is longer than 32 characters"},
  };
  for (const auto& c : cases) {
    RulesPtr r = emptyRules();
    std::string error;
    EXPECT_FALSE(qvx::mkrules::parseRulesDescription(c.text, *r, error)) << c.text;
    // The whole message is compared, so a change of wording in the parser needs the same change
    // here.
    EXPECT_EQ(error, c.error) << c.text;
  }
}

TEST(RulesDescription, TheBuildWritesTheSampleRulesFileFromItsDescription) {
  std::ifstream in(QVX_SOURCE_DIR "/samples/sample-rules.txt", std::ios::binary);
  ASSERT_TRUE(in);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  RulesPtr described = emptyRules();
  std::string error;
  ASSERT_TRUE(qvx::mkrules::parseRulesDescription(text, *described, error)) << error;

  RulesPtr built = emptyRules();
  // Starts at a value other than the expected 0, so the check shows that the call has set it.
  uint16_t kind = 9;
  ASSERT_EQ(QueryRulesFileType(QVX_BIN_DIR "/sample.rul", &kind, 0), 0);
  EXPECT_EQ(kind, 0);
  // An ASSERT, since the checks below read through list heads that only a successful read fills.
  ASSERT_EQ(GetRulesFileData(QVX_BIN_DIR "/sample.rul", built.get(), 0), 0);
  // Only the code page is compared with the parsed description. The names below are written out
  // here, so a change to these groups in sample-rules.txt has to be made here too.
  EXPECT_EQ(built->ulCodePage, described->ulCodePage);
  EXPECT_EQ(ruleNames(built->pTopicData[0]), std::vector<std::string>{"Heading 1"});
  EXPECT_EQ(ruleNames(built->pTopicData[9]), std::vector<std::string>{"Appendix"});
  // The blank at the end is part of the pattern and has to survive both the quotes in the
  // description and the way through the file.
  EXPECT_STREQ(built->pTopicData[9]->pInspecData->szKeyWordRE, "Appendix ");
  EXPECT_EQ(names(built->pFigureData[2]), std::vector<std::string>{"Code"});
  EXPECT_EQ(ruleNames(built->pAlertData[3]), std::vector<std::string>{"Note"});
  EXPECT_EQ(names(built->pTermList[1]), std::vector<std::string>{"Definition"});
  EXPECT_EQ(names(built->pCommandStyle[0]), std::vector<std::string>{"Link"});
}

}  // namespace
