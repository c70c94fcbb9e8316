// Pass 0 on lists: numbering and bullets, ordered, unordered and simple
// lists with their items, definition lists and glossary lists. The expected
// lines are worked out by hand: list tag lines end with a line feed alone,
// item tag lines and text lines with CR LF.
#include <gtest/gtest.h>

#include <string>

#include "blocks_testkit.h"
#include "pass0/pass0_handlers.h"
#include "pass0/pass0_lists.h"

namespace qvx::conv {
namespace {

using test::runBlocks;

TEST(Numbering, StylesLevelsAndWrap) {
  const struct {
    int level, number;
    const char* style;
    const char* expected;
  } cases[] = {
      {1, 1, kDefaultOLStyle, "1."},   {2, 2, kDefaultOLStyle, "b."},   {3, 1, kDefaultOLStyle, "1)"},
      {4, 2, kDefaultOLStyle, "b)"},   {5, 4, kDefaultOLStyle, "iv."},  {6, 4, kDefaultOLStyle, "iv)"},
      {2, 27, kDefaultOLStyle, "aa."}, {2, 52, kDefaultOLStyle, "az."}, {2, 53, kDefaultOLStyle, "ba."},
      // Seven levels deep the first entry comes round again; 12 takes the sixth.
      {7, 3, kDefaultOLStyle, "3."},   {12, 1, kDefaultOLStyle, "i)"},  {13, 9, kDefaultOLStyle, "9."},
      // A SEQ of upper-case Roman numerals and letters.
      {1, 4, "'R. A.'", "IV."},        {2, 1, "'R. A.'", "A."},         {2, 3, "'R. A.'", "C."},
      {3, 14, "'R. A.'", "XIV."},
      // n is decimal too; an unknown kind gives only the suffix; no suffix.
      {1, 12, "'n-'", "12-"},          {1, 5, "'x)'", ")"},             {1, 5, "'N'", "5"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(getOLBullet(c.level, c.number, c.style), c.expected) << c.level << " " << c.number << " " << c.style;
}

TEST(Numbering, RomanNumerals) {
  const std::pair<int, const char*> cases[] = {
      {1994, "mcmxciv"}, {4000, "mu"}, {9000, "mz"}, {3999, "mmmcmxcix"}, {14, "xiv"},
      {49, "xlix"},      {5, "v"},     {0, ""},      {-7, "-vii"},         {32767, "zzzmmdcclxvii"},
  };
  for (const auto& [number, roman] : cases) EXPECT_EQ(iToRoman(static_cast<int16_t>(number), false), roman) << number;
  EXPECT_EQ(iToRoman(1994, true), "MCMXCIV");
}

TEST(Numbering, Letters) {
  const std::pair<int, const char*> cases[] = {{1, "a"}, {26, "z"}, {27, "aa"}, {52, "az"},
                                               {53, "ba"}, {702, "zz"}, {703, "aaa"}, {0, ""}};
  for (const auto& [number, letters] : cases) EXPECT_EQ(createAlphaBullet(number, false), letters) << number;
  EXPECT_EQ(createAlphaBullet(28, true), "AB");
}

TEST(Bullets, RightAlignedInTheirWidth) {
  EXPECT_EQ(getULBullet(3, 3, kDefaultULBullets), "  o");
  EXPECT_EQ(getULBullet(1, 3, kDefaultULBullets), "  *");
  EXPECT_EQ(getULBullet(2, 1, kDefaultULBullets), "-");
  EXPECT_EQ(getULBullet(4, 1, kDefaultULBullets), "*");
  EXPECT_EQ(getULBullet(1, 1, "'>>'"), ">>");
}

TEST(Bullets, BreakTypes) {
  EXPECT_EQ(determineBreakType("'ALL'"), BREAK_ALL);
  EXPECT_EQ(determineBreakType("'fit'"), BREAK_FIT);
  EXPECT_EQ(determineBreakType("'NONE'"), BREAK_NONE);
  EXPECT_EQ(determineBreakType("FIT"), BREAK_NONE);
}

TEST(OrderedLists, NestedListsWithSpacing2) {
  const test::BlockRun run = runBlocks(
      "<ol spacing=2>\n"
      "<li>One\n"
      "<ol>\n"
      "<li>Sub\n"
      "</ol>\n"
      "<li>Two\n"
      "<ul spacing=2>\n"
      "<li>Dot\n"
      "</ul>\n"
      "</ol>\n");
  EXPECT_EQ(run.code, 0);
  EXPECT_TRUE(run.messages.empty());
  EXPECT_EQ(run.fif,
            "<OL> 0 0 \n"
            "\n"
            "<LI> 0 5\r\n"
            "1.   One\r\n"
            "\n"
            "<OL> 5 5 \n"
            "<LI> 0 5\r\n"
            "a.   Sub\r\n"
            "</OL> 5 5 \n"
            "\n"
            "<LI> 0 5\r\n"
            "2.   Two\r\n"
            "\n"
            "<UL> 5 5 \n"
            "\n"
            "<LI> 0 2\r\n"
            "* Dot\r\n"
            "</UL> 5 5 \n"
            "</OL> 0 0 \n");
}

TEST(OrderedLists, ItemsAndTheirContent) {
  const struct {
    std::string bif;
    std::string fif;
  } cases[] = {
      // NOMEN shows its own label; the counter still advances.
      {"<ol><li>One<li nomen='x)'>Two<li>Three</ol>",
       "<OL> 0 0 \n<LI> 0 5\r\n1.   One\r\n<LI NOMEN='x)'> 0 5\r\nx)   Two\r\n<LI> 0 5\r\n3.   Three\r\n</OL> 0 0 \n"},
      // A right-aligned bullet three columns wide: two blanks and the bullet.
      {"<ul bwidth=432 seq='o'><li>Cleat</ul>", "<UL> 0 0 \n<LI> 0 4\r\n  o Cleat\r\n</UL> 0 0 \n"},
      // The list's offsets on its line; a non-zero LEFTOFF replaces OFFSET.
      {"<ol blines=240 floffset=144 offset=288><li>a</ol offset=144>",
       "\n<OL> 1 2 \n<LI> 0 5\r\n1.   a\r\n</OL> 1 1 \n"},
      {"<ul offset=288 leftoff=432><li>a</ul>", "<UL> 3 3 \n<LI> 0 2\r\n* a\r\n</UL> 3 3 \n"},
      // The first paragraph of an item loses its tag; later blocks hang at the item column.
      {"<ol><li><p>One<p>Two</li><xmp>code</xmp></ol>",
       "<OL> 0 0 \n<LI> 0 5\r\n1.   One\r\n<P> 5 5\r\n     Two\r\n<XMP>\r\ncode\r\n</XMP>\r\n</OL> 0 0 \n"},
      {"<ol><li>One\nmore</li>still one</ol>", "<OL> 0 0 \n<LI> 0 5\r\n1.   One more\r\n     still one\r\n</OL> 0 0 \n"},
      // A simple list: no tag line, the item column from the bullet width.
      {"<sl><li>first<li>second</sl>", "<LI> 5 5\r\n     first\r\n<LI> 5 5\r\n     second\r\n"},
      {"<sl bwidth=288 spacing=2></li><li>x</sl>", "\n<LI> 2 2\r\n  x\r\n"},
  };
  for (const auto& c : cases) {
    const test::BlockRun run = runBlocks(c.bif);
    EXPECT_EQ(run.code, 0) << c.bif;
    EXPECT_TRUE(run.messages.empty()) << c.bif;
    EXPECT_EQ(run.fif, c.fif) << c.bif;
  }
}

TEST(OrderedLists, SequenceOfTheListAndItsNestedList) {
  const test::BlockRun run = runBlocks("<ol seq='R. A.'><li>a<li>b<li>c<li>d<ol><li>x<li>y<li>z</ol></ol>");
  EXPECT_EQ(run.code, 0);
  EXPECT_NE(run.fif.find("\r\nIV.  d\r\n"), std::string::npos);
  EXPECT_NE(run.fif.find("\r\nA.   x\r\n<LI> 0 5\r\nB.   y\r\n<LI> 0 5\r\nC.   z\r\n"), std::string::npos);
}

TEST(OrderedLists, SeventhLevelNumbersAsTheFirst) {
  std::string bif, ends;
  for (int level = 1; level <= 7; ++level) {
    bif += "<ol><li>L" + std::to_string(level);
    ends += "</ol>";
  }
  const test::BlockRun run = runBlocks(bif + ends);
  EXPECT_EQ(run.code, 0);
  for (const char* item : {"1.   L1", "a.   L2", "1)   L3", "a)   L4", "i.   L5", "i)   L6", "1.   L7"})
    EXPECT_NE(run.fif.find(std::string("\r\n") + item + "\r\n"), std::string::npos) << item;
}

TEST(OrderedLists, WhatEndsAList) {
  const struct {
    const char* bif;
    int message;
    int16_t code;
    const char* component;
  } cases[] = {
      {"<ol tsize=1><li>x</ol>", -5298, 5298, "LIS"},
      {"<ul tsize=1><li>x</ul>", -5296, 5296, "LIS"},
      {"<ol><li>x</ol id=1>", -5298, 5298, "LIS"},
      {"<ol><p>x</ol>", -5286, 5286, "LIS"},
      {"<ul><p>x</ul>", -5284, 5284, "LIS"},
      {"<ol><li tsize=1>x</ol>", -5292, 5292, "LIS"},
      {"<ol><li>x</li y=1></ol>", -5340, 5340, "LIS"},
      {"<sl bogus=1><li>x</sl>", -5294, 5294, "LIS"},
      {"<sl><p>x</sl>", -5282, 5282, "LIS"},
      {"<sl><li>x</sl y=1>", -5306, 5306, "LIS"},
      // A bad first paragraph fails the item, and the failure ends pass 0.
      {"<ol><li><p tsize=1>x</ol>", -5222, -5002, "TOK"},
  };
  for (const auto& c : cases) {
    const test::BlockRun run = runBlocks(c.bif);
    EXPECT_EQ(run.code, c.code) << c.bif;
    ASSERT_NE(run.message(c.message), nullptr) << c.bif;
    EXPECT_EQ(run.message(c.message)->component, c.component) << c.bif;
  }
}

TEST(DefinitionLists, TermsShortAndLong) {
  const std::string shortItem = "<DT> 0 10\r\n<HP2>Cleat</HP2><SKIPOFF POSITION=1440>     Holds a rope.\r\n";
  const struct {
    std::string bif;
    std::string fif;
  } cases[] = {
      // Without a heading the list's line ends at once with its two numbers.
      {"<dl><dt>Cleat<dd>Holds a rope.<dt>Capstan winch<dd>Pulls.</dl>",
       "<DL> 0 10\r\n" + shortItem + "<DT> 0 10\r\n<HP2>Capstan winch</HP2> Pulls.\r\n</DL>\r\n"},
      // FIT: a long term stands on its own line.
      {"<dl break='fit'><dt>Cleat</dt><dd>Holds a rope.</dd><dt>Capstan winch<dd>Pulls.</dl>",
       "<DL> 0 10\r\n" + shortItem + "<DT> 0 10\r\n<HP2>Capstan winch</HP2>\r\n          Pulls.\r\n</DL>\r\n"},
      // ALL: the term on its own line under DT, the description under DD.
      {"<dl break='all' spacing=2><dt>Cleat<dd>Holds.</dl>",
       "<DL> 0 10\r\n\n<DT> 0 10\r\n<HP2>Cleat</HP2>\r\n<DD> 10 10\r\n\n          Holds.\r\n</DL>\r\n"},
      // A wider term column, a list offset and another highlight.
      {"<dl tsize=2880 leftoff=288 termhi='3'><dt>Capstan winch<dd>Pulls.</dl>",
       "<DL> 2 22\r\n<DT> 2 22\r\n  <HP3>Capstan winch</HP3><SKIPOFF POSITION=3168>       Pulls.\r\n</DL>\r\n"},
      // A description without a term starts at the description column.
      {"<dl><dd>Alone.</dl>", "<DL> 0 10\r\n<DT> 10 10\r\n          Alone.\r\n</DL>\r\n"},
  };
  for (const auto& c : cases) {
    const test::BlockRun run = runBlocks(c.bif);
    EXPECT_EQ(run.code, 0) << c.bif;
    EXPECT_TRUE(run.messages.empty()) << c.bif;
    EXPECT_EQ(run.fif, c.fif) << c.bif;
  }
}

// The text of a line without its tags.
std::string visible(const std::string& line) {
  std::string text;
  bool inTag = false;
  for (char c : line) {
    if (c == '<') inTag = true;
    if (!inTag) text += c;
    if (c == '>') inTag = false;
  }
  return text;
}

TEST(DefinitionLists, HeadingIsHighlightedWithHP2) {
  const test::BlockRun run = runBlocks("<dl termhi=1><dthd>Term</dthd><ddhd>Meaning</ddhd><dt>A<dd>a</dl>");
  EXPECT_EQ(run.code, 0);
  const std::string head = "<DL> 0 10\r\n<HP2>Term</HP2><SKIPOFF POSITION=1440>";
  const std::string items = "<DT> 0 10\r\n<HP1>A</HP1><SKIPOFF POSITION=1440>         a\r\n</DL>\r\n";
  ASSERT_EQ(run.fif.substr(0, head.size()), head);
  ASSERT_GE(run.fif.size(), head.size() + items.size());
  EXPECT_EQ(run.fif.substr(run.fif.size() - items.size()), items);
  // The description's column: where the tab's blanks and the highlight tag
  // stand against each other does not show.
  const std::string heading = run.fif.substr(0, run.fif.size() - items.size()).substr(std::string("<DL> 0 10\r\n").size());
  EXPECT_EQ(visible(heading), "Term      Meaning\r\n");
  EXPECT_NE(heading.find("<HP2>"), heading.rfind("<HP2>"));
}

TEST(DefinitionLists, WhatEndsAList) {
  const struct {
    const char* bif;
    int message;
  } cases[] = {
      // A description whose tag is not closed ends the list with a message.
      {"<dl><dt>A<dd tsize=1>a</dl>", -5350},
      {"<dl><p>x</dl>", -5288},
      {"<dl><dt>A</dl>", -5288},
      {"<dl offset=1><dt>A<dd>a</dl>", -5300},
      {"<dl><dthd x=1>", -5312},
      {"<dl><dthd>T<dt>", -5314},
      {"<dl><dthd>T<ddhd x=1>", -5302},
      {"<dl><dthd>T</dthd x=1>", -5342},
      {"<dl><dt x=1>", -5318},
      {"<dl><dt>A</dt x=1>", -5346},
      {"<dl><dt>A<dd>a</dd x=1>", -5348},
      {"<dl><dt>A<dd>a</dl x=1>", -5316},
  };
  for (const auto& c : cases) {
    const test::BlockRun run = runBlocks(c.bif);
    EXPECT_EQ(run.code, -c.message) << c.bif;
    ASSERT_NE(run.message(c.message), nullptr) << c.bif;
    EXPECT_EQ(run.message(c.message)->component, "LIS");
  }
}

TEST(GlossaryLists, OneAndThreeDescriptions) {
  const struct {
    std::string bif;
    std::string fif;
  } cases[] = {
      {"<gl><gt>Cleat<gd>Holds a rope.</gl>", "<GD> 0 0\r\n<HP2>Cleat.</HP2> Holds a rope.\r\n"},
      {"<gl spacing=2 termhi='1'><gt>Cleat</gt><gd>One<gd>Two</gd><gd>Three</gl>",
       "\n<GD> 0 0\r\n<HP1>Cleat.</HP1> (1) One (2) Two (3) Three\r\n"},
      // A group separator in a box, one blank line before it.
      {"<gl leftoff=288><grpsep>AB</grpsep><gt>T<gd>d</gl>",
       "\r\n  \xDA\xC4\xC4\xC4\xC4\xBF\r\n  \xB3 AB \xB3\r\n  \xC0\xC4\xC4\xC4\xC4\xD9\r\n"
       "<GD> 2 2\r\n  <HP2>T.</HP2> d\r\n"},
  };
  for (const auto& c : cases) {
    const test::BlockRun run = runBlocks(c.bif);
    EXPECT_EQ(run.code, 0) << c.bif;
    EXPECT_EQ(run.fif, c.fif) << c.bif;
  }
  const std::pair<const char*, int> bad[] = {
      {"<gl><gd>x</gl>", -5290}, {"<gl tsize=1>", -5304}, {"<gl><gt x=1>", -5324}, {"<gl><gt>T<gd x=1>", -5326},
      {"<gl><grpsep x=1>", -5322}, {"<gl></gl x=1>", -5320},
  };
  for (const auto& [bif, message] : bad) {
    const test::BlockRun run = runBlocks(bif);
    EXPECT_EQ(run.code, -message) << bif;
    EXPECT_NE(run.message(message), nullptr) << bif;
  }
}

}  // namespace
}  // namespace qvx::conv
