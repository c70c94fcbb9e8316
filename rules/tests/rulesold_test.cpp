// Old rules levels: level 1.1 and 2.0 files read and converted.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cstring>
#include <memory>

#include "qvx/rulesio.h"
#include "rulesconv.h"
#include "rulesfixture.h"

using namespace rulestest;

namespace {

// ---- pattern rewriting ----------------------------------------------------------

struct PatternCase {
  const char* old;
  const char* today;
};

// Of "[cC]" the second letter is taken, so "[cC]hapter" gives "Chapter". A number group becomes
// "1" and swallows one more character: "x([0-9]+)Yz" loses its Y. A "\" keeps the next character
// as it is, a "/" is dropped and a bare "#" ends the pattern, so "\#a#b" gives "#a".
TEST(OldPatterns, AreRewrittenCharacterByCharacter) {
  const PatternCase cases[] = {
      {"[cC]hapter ([0-9]+) ", "Chapter 1"},
      {"\\#a#b", "#a"},
      {"a/b//c", "abc"},
      {"(abc)56789yz", " yz"},  // any other group: a blank for ten characters
      {"x([0-9]+)Yz", "x1z"},
      {"[aA][bB]", "AB"},
      {"\\[\\(", "[("},
      {"#", ""},
      {"", ""},
      {"plain", "plain"},
      // cut off by the string's end: nothing is read past it
      {"ab[", "ab"},
      {"ab[c", "ab"},
      {"ab[cd", "abd"},
      {"ab(", "ab "},
      {"ab([0-9]+", "ab "},
      {"ab\\", "ab"},
  };
  for (const auto& c : cases) {
    char field[119];
    std::memset(field, 0, sizeof field);
    std::strcpy(field, c.old);
    char out[119];
    // Filled with a letter that no case expects, so a result without its closing NUL shows up as
    // trailing Qs.
    std::memset(out, 'Q', sizeof out);
    qvx::rules::rewriteOldPattern(field, sizeof field, out, sizeof out);
    EXPECT_STREQ(out, c.today) << c.old;
  }
}

TEST(OldPatterns, StopAtTheFieldEndWhenTheFieldHasNoNul) {
  // A full field with no NUL (padded with "/", which the rewriting drops),
  // followed by bytes that would change the result if they were read: ")"
  // would complete a number group, "Z" would appear.
  const PatternCase cases[] = {
      {"[", ""}, {"[x", ""}, {"\\", ""}, {"(", " "}, {"([0-9]+", " "}, {"ab", "ab"},
  };
  for (const auto& c : cases) {
    std::array<char, 119 + 8> memory;
    std::memset(memory.data(), '/', 119);
    std::memcpy(memory.data() + 119, ")ZZZZZZZ", 8);
    const std::size_t tail = std::strlen(c.old);
    // Puts the text against the field's last byte: "([0-9]+" takes bytes 112 to 118, and the ")"
    // at 119 lies outside. Reading it would give "1" in place of the expected blank.
    std::memcpy(memory.data() + 119 - tail, c.old, tail);
    char out[119];
    qvx::rules::rewriteOldPattern(memory.data(), 119, out, sizeof out);
    EXPECT_STREQ(out, c.today) << c.old;
  }
}

// ---- whole files ------------------------------------------------------------------

class OldRules : public ::testing::Test {
 protected:
  // A style is excluded here so that the tests can tell that old files leave pCommentData null
  // even then.
  void SetUp() override { exclude_ = std::make_unique<EnvVar>("QUARN7EXCLUDE", "Remark"); }

  // Starts from empty lists and code page 0, so a code page found later came from the file. The
  // caller keeps the RULESDATA after a failure too, which lets BadOldFilesGiveTheirCodes check
  // partly read lists.
  uint16_t convert(const ByteVec& bytes, RulesPtr& into) {
    into.reset(newRules(0));
    return ReadOldRulesData(dir_.write("old.rul", bytes).c_str(), into.get());
  }
  uint16_t convert(const ByteVec& bytes) {
    RulesPtr r;
    return convert(bytes, r);
  }

  ScratchDir dir_;
  std::unique_ptr<EnvVar> exclude_;
};

// The chain ends in a reference to a temporary; moving from it builds the result before the
// temporary goes at the end of the statement.
FileBytes level11() { return std::move(FileBytes().head("BR", "WP", "11").codePage(437)); }

// A level 1.1 file with items in every section it had.
ByteVec fullLevel11() {
  // A rule goes into the latest group written, so the rules after the loops land in the last one:
  // "Level 7" in 6, "Note" in 3, "See also" in 8. The rules of modes 2 and 3 are there to be
  // dropped.
  FileBytes f = level11();
  f.group(16, 0)
      .rule11({1, "Chapter", 1, "[cC]hapter ([0-9]+) ", "([0-9]+)", 4})
      .rule11({2, "Dropped", 1, "x", "", 0})
      .rule11({1, "Part", 2, "\\#a#b", "a/b", 0});
  for (uint16_t g = 1; g < 7; ++g) f.group(16, g);
  f.rule11({1, "Level 7"});
  f.group(17, 0).name("Figure").group(17, 1).group(17, 2).name("Example").name("Listing");
  f.group(18, 0).rule11({1, "Caption"}).group(18, 1).rule11({3, "Table caption"});
  for (uint16_t g = 0; g < 4; ++g) f.group(19, g);
  f.rule11({1, "Note"});
  for (uint16_t g = 0; g < 9; ++g) f.group(20, g);
  f.rule11({1, "See also"});
  return f.end().bytes();
}

TEST_F(OldRules, Level11IsConvertedKeepingModeOneRulesAndRewritingPatterns) {
  RulesPtr r;
  ASSERT_EQ(convert(fullLevel11(), r), 0);
  EXPECT_EQ(r->ulCodePage, 437u);
  // The mode 2 rule between these two is gone and their order is kept. Name, outline and flags
  // pass unchanged, while "([0-9]+)" becomes "1" and "a/b" becomes "ab".
  const std::vector<Rule> level1 = {{1, "Chapter", 1, "Chapter 1", "1", 4},
                                    {1, "Part", 2, "#a", "ab", 0}};
  EXPECT_EQ(rulesOf(r->pTopicData[0]), level1);
  EXPECT_EQ(rulesOf(r->pTopicData[6]), (std::vector<Rule>{{1, "Level 7"}}));
  // Level 1.1 has just seven type 16 groups, so the five later lists stay null.
  for (int g = 7; g < 12; ++g) EXPECT_EQ(r->pTopicData[g], nullptr);
  EXPECT_EQ(namesOf(r->pFigureData[0]), std::vector<std::string>{"Figure"});
  EXPECT_EQ(namesOf(r->pFigureData[2]), (std::vector<std::string>{"Example", "Listing"}));
  EXPECT_EQ(rulesOf(r->pCaptionData[0]), (std::vector<Rule>{{1, "Caption"}}));
  EXPECT_EQ(r->pCaptionData[1], nullptr) << "a mode-3 rule is not carried over";
  EXPECT_EQ(rulesOf(r->pAlertData[3]), (std::vector<Rule>{{1, "Note"}}));
  EXPECT_EQ(rulesOf(r->pReferenceData[8]), (std::vector<Rule>{{1, "See also"}}));
  EXPECT_EQ(r->pCommentData, nullptr) << "excluded styles are not applied";
  EXPECT_EQ(r->pTermList[0], nullptr);
  EXPECT_EQ(r->pCommandStyle[0], nullptr);
  EXPECT_TRUE(wellFormed(*r));
}

TEST_F(OldRules, AReadOnlyLevel11FileIsConverted) {
  const std::string path = dir_.write("ro11.rul", fullLevel11());
  // A reader that asked for write access would fail here, unless the tests run as root.
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  RulesPtr r(newRules(0));
  EXPECT_EQ(ReadOldRulesData(path.c_str(), r.get()), 0);
}

TEST_F(OldRules, Level11PatternFilledToTheFieldEndDoesNotOverRead) {
  // The keyword field ends in "\" with no NUL; the number field behind it
  // starts with a letter that must not appear.
  std::string keyword = std::string(118, 'k') + "\\";
  RulesPtr r;
  ASSERT_EQ(convert(level11().group(16, 0).rule11({1, "H", 0, keyword, "Xnumber", 0})
                        .end().bytes(), r), 0);
  const auto rules = rulesOf(r->pTopicData[0]);
  ASSERT_EQ(rules.size(), 1u);
  // The keyword's 119 characters fill the field, so putText writes no NUL. The final "\" has
  // nothing left to escape and is dropped; the 118 letters and a NUL then just fit a 119-byte
  // field.
  EXPECT_EQ(rules[0].keyword, std::string(118, 'k'));
  EXPECT_EQ(rules[0].number, "Xnumber");
}

TEST_F(OldRules, Level20IsConvertedWithEveryListButTheComments) {
  FileBytes f;
  // Level 1.1 would drop this rule for its mode 2 and would rewrite "[cC]h" to "Ch" and "(" to a
  // blank; here it must come through untouched.
  f.head("BR", "GN", "02").codePage(1252).group(16, 0).rule({2, "H1", 1, "[cC]h", "(", 9});
  for (uint16_t g = 1; g < 12; ++g) f.group(16, g);
  f.rule({1, "Abstract"});
  f.group(17, 0).group(17, 1).name("Screen").group(17, 2);
  f.group(18, 0).group(18, 1).rule({1, "Table caption"});
  for (uint16_t g = 0; g < 4; ++g) f.group(19, g).rule({1, "Alert " + std::to_string(g)});
  for (uint16_t g = 0; g < 9; ++g) f.group(20, g);
  f.group(23, 0).name("Term").group(23, 1).name("Definition");
  f.group(24, 0).name("Command");
  RulesPtr r;
  ASSERT_EQ(convert(f.end().bytes(), r), 0);
  EXPECT_EQ(r->ulCodePage, 1252u);
  // Level 2.0 patterns are today's: taken as they are.
  EXPECT_EQ(rulesOf(r->pTopicData[0]), (std::vector<Rule>{{2, "H1", 1, "[cC]h", "(", 9}}));
  EXPECT_EQ(rulesOf(r->pTopicData[11]), (std::vector<Rule>{{1, "Abstract"}}));
  EXPECT_EQ(namesOf(r->pFigureData[1]), std::vector<std::string>{"Screen"});
  EXPECT_EQ(rulesOf(r->pCaptionData[1]), (std::vector<Rule>{{1, "Table caption"}}));
  EXPECT_EQ(rulesOf(r->pAlertData[2]), (std::vector<Rule>{{1, "Alert 2"}}));
  EXPECT_EQ(namesOf(r->pTermList[1]), std::vector<std::string>{"Definition"});
  EXPECT_EQ(namesOf(r->pCommandStyle[0]), std::vector<std::string>{"Command"});
  EXPECT_EQ(r->pCommentData, nullptr);
  EXPECT_TRUE(wellFormed(*r));
}

TEST_F(OldRules, Level20MayGoOnAfterTheCommandStyle) {
  // There is no end record and the sections before type 24 are left out. The old reader still
  // returns 0 and keeps the name, although a record of type 99 follows it.
  const ByteVec bytes = FileBytes().head().codePage(850).group(24, 0).name("Cmd")
                            .group(99, 0).bytes();
  RulesPtr r;
  EXPECT_EQ(convert(bytes, r), 0);
  EXPECT_EQ(namesOf(r->pCommandStyle[0]), std::vector<std::string>{"Cmd"});
  // The current reader takes the same file as damaged.
  RulesPtr current(newRules(0));
  EXPECT_EQ(GetRulesFileData(dir_.write("cur.rul", bytes).c_str(), current.get(), 0), QVX_RULES_DAMAGED);
}

TEST_F(OldRules, BadOldFilesGiveTheirCodes) {
  struct Case {
    const char* what;
    ByteVec bytes;
    uint16_t rc;
  };
  // A level 1.1 rule has 281 bytes of data, 277 plus a 4-byte link, and needs an 18-byte record of
  // type 33 right after it. A plain rule(), a name in that place and visual data of 16 bytes each
  // break this.
  const Case cases[] = {
      {"level 03", FileBytes().head("BR", "20", "03").codePage(850).end().bytes(),
       QVX_RULES_LEVEL},
      {"not a rules file", FileBytes().head("BB", "BO", "02").bytes(), QVX_RULES_NOTRULES},
      {"a short header", ByteVec{'B', 'R'}, QVX_RULES_NOTRULES},
      {"level 1.1 with code page 1252", FileBytes().head("BR", "20", "11").codePage(1252).end()
                                            .bytes(), QVX_RULES_DAMAGED},
      {"a style rule without its visual data",
       level11().group(16, 0).rule({1, "H"}).end().bytes(), QVX_RULES_DAMAGED},
      {"a 281-byte rule followed by a name",
       level11().group(16, 0).record(32, ByteVec(281, 0)).name("N").end().bytes(),
       QVX_RULES_DAMAGED},
      {"visual data of 16 bytes",
       level11().group(16, 0).record(32, ByteVec(281, 0)).record(33, ByteVec(16, 0)).end()
           .bytes(), QVX_RULES_DAMAGED},
      {"eight topic groups", [] {
         FileBytes f = level11();
         // Writes numbers 0 to 7: level 1.1 stops at 6, though a current file goes on to 11.
         for (uint16_t g = 0; g < 8; ++g) f.group(16, g);
         return f.end().bytes();
       }(), QVX_RULES_DAMAGED},
      {"a tenth reference group", [] {
         FileBytes f = level11();
         // Numbers 0 to 8 are accepted, as fullLevel11 shows; 9 is one too many.
         for (uint16_t g = 0; g < 10; ++g) f.group(20, g);
         return f.end().bytes();
       }(), QVX_RULES_DAMAGED},
      {"a term list at level 1.1", level11().group(23, 0).end().bytes(), QVX_RULES_DAMAGED},
      {"level 1.1 without its end record", level11().group(20, 0).bytes(), QVX_RULES_DAMAGED},
      {"level 2.0 with groups 0, 2", FileBytes().head().codePage(850).group(17, 0).group(17, 2)
                                         .end().bytes(), QVX_RULES_DAMAGED},
  };
  for (const auto& c : cases) {
    RulesPtr r;
    EXPECT_EQ(convert(c.bytes, r), c.rc) << c.what;
    // A failed read may leave some lists filled, but their links and texts must hold.
    EXPECT_TRUE(wellFormed(*r)) << c.what;
  }
  RulesPtr r(newRules(0));
  // This file is never written: a missing file gets the same code as one of the wrong type.
  EXPECT_EQ(ReadOldRulesData(dir_.path("missing.rul").c_str(), r.get()), QVX_RULES_NOTRULES);
}

}  // namespace
