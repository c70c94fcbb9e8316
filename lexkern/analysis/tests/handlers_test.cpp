// The language handlers' dispatcher and the default classification over
// units laid out by hand.
#include "handlerfixture.h"
#include "languages.h"

namespace qvx::lex::test {
namespace {

struct ClassCase {
  const char* text;
  std::vector<uint16_t> ids;  // properties after classification, in chain order
  bool wordFlag;
};

class Classification : public HandlerTest, public ::testing::WithParamInterface<ClassCase> {};

TEST_P(Classification, MarksATokenByItsContent) {
  const ClassCase& c = GetParam();
  auto made = unit({c.text});
  ASSERT_EQ(made.size(), 1u);
  ASSERT_EQ(handle(kGerman), 73);
  EXPECT_EQ(propertyIds(made[0]), c.ids) << c.text;
  EXPECT_EQ((made[0]->flags & 8) != 0, c.wordFlag) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    ByContent, Classification,
    ::testing::Values(ClassCase{"HAUS", {0x3002}, false},           // 2 (no Roman numeral)
                      ClassCase{"Haus", {0x301A}, false},           // 3
                      ClassCase{"HaUs", {}, false},                 // 3, capital inside
                      ClassCase{"2026", {0x3023, 0x3026}, false},   // 4
                      ClassCase{";", {0x3022}, true},               // 8
                      ClassCase{"3a", {0x3022}, true},              // 5, begins with a digit
                      ClassCase{"a3", {}, false},                   // 5, begins with a letter
                      ClassCase{"haus", {}, false}));               // 1

TEST_F(HandlerTest, DigitsOnlyAreANumberOfOnePart) {
  auto made = unit({"2026"});
  ASSERT_EQ(handle(kGerman), 73);
  EXPECT_EQ(value(made[0], 0x3026), 1u);
}

// A language without steps of its own (Greek, Russian, the two ids without
// a dictionary, an unknown id) joins and splits nothing and answers 64, but
// its words still get the default classes.
TEST_F(HandlerTest, LanguagesWithoutStepsGetTheDefaultClassesOnly) {
  for (uint16_t language : {kGreek, kRussian, uint16_t{8422}, uint16_t{19621}, uint16_t{1234}}) {
    SCOPED_TRACE(language);
    ASSERT_EQ(NlpStartTokenList(*ctx_), 73);
    used_ = 0;
    auto made = unit({"HAUS ", "well", "-", "known ", "XIV ", "12"});
    EXPECT_EQ(handle(language), 64);
    EXPECT_EQ(first_, made.front());
    EXPECT_EQ(last_, made.back());
    EXPECT_TRUE(has(made[0], 0x3002));  // all capitals
    EXPECT_TRUE(propertyIds(made[1]).empty());
    EXPECT_TRUE(has(made[2], 0x3022));  // the hyphen stays a token of its own
    EXPECT_FALSE(has(made[2], 0x3009));
    EXPECT_TRUE(has(made[4], 0x3002));
    EXPECT_FALSE(has(made[4], 0x3030));  // no Roman numeral
    EXPECT_TRUE(has(made[5], 0x3023));   // a number
  }
}

TEST_F(HandlerTest, TheWalkStaysInsideTheUnit) {
  auto made = unit({"HAUS ", "XIV ", "ABC"});
  last_ = made[1];  // the unit ends before "ABC"
  ASSERT_EQ(handle(kAmerican), 73);
  EXPECT_TRUE(has(made[0], 0x3002));
  EXPECT_TRUE(has(made[1], 0x3030));
  EXPECT_TRUE(propertyIds(made[2]).empty());
}

TEST_F(HandlerTest, TokensOfOtherTypesAreNotHandled) {
  auto made = unit({"XIV ", "\n", "2026"});
  ASSERT_EQ(handle(kAmerican), 73);
  EXPECT_TRUE(propertyIds(made[1]).empty());
  EXPECT_TRUE(has(made[2], 0x3023));
}

TEST_F(HandlerTest, AFullPoolEndsTheUnitWith76) {
  auto made = unit({"HAUS ", "Haus ", "XIV"});
  PoolHeader& h = *poolHeader(*ctx_, kPool1);
  h.freeBytes = 0;  // no record left for a property
  EXPECT_EQ(handle(kGerman), 76);
}

}  // namespace
}  // namespace qvx::lex::test
