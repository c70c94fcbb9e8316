// The English handlers' steps: contractions, apostrophe and s, slashes,
// ordinals, the sign join, digit groups and the patterns.
#include "handlerfixture.h"
#include "languages.h"
#include "qvx/lexkern/cptables.h"

namespace qvx::lex::test {
namespace {

using Props = std::vector<std::pair<uint16_t, uintptr_t>>;

// Puts small units through the American and British handlers and checks both the texts left in the
// token list and the properties set on them. Some steps change the list, by splitting contractions
// or joining signs and slashed words; others only mark a token, as with ordinals and digit groups.
// Where one test handles several units, restart must come before each new one so that tokens of
// the last unit don't show up in the results. Many cases run under one variant only, because the
// two handlers differ in the sign join and the digit patterns.
class English : public HandlerTest {
 protected:
  fake::FakeEngine& engine() { return fake::fakeEngine(); }
  // Every property of the token with its value, in chain order.
  Props props(const TokenRecord* t) {
    Props out;
    for (uint16_t id : propertyIds(t)) out.emplace_back(id, *value(t, id));
    return out;
  }
  // An ASSERT here ends only this helper; the calling test goes on with its failure recorded.
  void restart() {
    ASSERT_EQ(NlpStartTokenList(*ctx_), 73);
    used_ = 0;
  }
};

struct SplitCase {
  const char* text;
  std::vector<std::string> after;
};

class Contraction : public English, public ::testing::WithParamInterface<SplitCase> {};

// For a word left whole, front and back are the same token, so the two checks together demand that
// 0x3007 is absent. For a split word they demand it on the ending alone.
TEST_P(Contraction, SplitsBeforeTheApostropheAndMarksTheEnding) {
  const SplitCase& c = GetParam();
  for (uint16_t language : {kAmerican, kBritish}) {
    restart();
    unit({c.text});
    ASSERT_EQ(handle(language), 73);
    EXPECT_EQ(texts(), c.after) << c.text;
    auto t = tokens();
    bool split = c.after.size() == 2;
    EXPECT_EQ(has(t.back(), 0x3007), split) << c.text;
    EXPECT_FALSE(has(t.front(), 0x3007)) << c.text;
  }
}

INSTANTIATE_TEST_SUITE_P(Words, Contraction,
                         ::testing::Values(SplitCase{"John's", {"John", "'s"}},
                                           SplitCase{"we're", {"we", "'re"}},
                                           SplitCase{"I've", {"I", "'ve"}},
                                           SplitCase{"they'll", {"they", "'ll"}},
                                           SplitCase{"she'd", {"she", "'d"}},
                                           SplitCase{"I'm", {"I", "'m"}},
                                           SplitCase{"don't", {"don't"}},
                                           SplitCase{"o'clock", {"o'clock"}},
                                           SplitCase{"rock'n'roll", {"rock'n'roll"}}));

// The exact list for "don't" shows that 0x3008 is its only property, without even the default word
// mark 0x3022. The capitals of "CAN'T" show that the match ignores case.
TEST_F(English, NegatedContractionsKeepTheirForm) {
  auto made = unit({"don't"});
  ASSERT_EQ(handle(kAmerican), 73);
  EXPECT_EQ(props(made[0]), (Props{{0x3008, 0}}));
  restart();
  made = unit({"CAN'T"});
  ASSERT_EQ(handle(kBritish), 73);
  EXPECT_TRUE(has(made[0], 0x3008));
}

// "XIV's" is split into "XIV" and "'s"; 0x3030 on "XIV" shows that the remaining steps run on the
// first part after the split.
TEST_F(English, TheFirstPartOfASplitIsHandledAgain) {
  unit({"XIV's"});
  ASSERT_EQ(handle(kAmerican), 73);
  auto t = tokens();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_TRUE(has(t[0], 0x3030));
}

// Here the apostrophe and the s arrive as tokens of their own. They are joined to each other, not
// to "1990", and the result is marked like the ending of a split word.
TEST_F(English, AnApostropheAndSAreJoined) {
  unit({"1990", "'", "s ", "were"});
  ASSERT_EQ(handle(kBritish), 73);
  EXPECT_EQ(texts(), (std::vector<std::string>{"1990", "'s", "were"}));
  EXPECT_TRUE(has(tokens()[1], 0x3007));
}

TEST_F(English, WordsJoinedBySlashes) {
  unit({"and", "/", "or ", "x"});
  ASSERT_EQ(handle(kAmerican), 73);
  EXPECT_EQ(texts(), (std::vector<std::string>{"and/or", "x"}));
  auto t = tokens()[0];
  EXPECT_TRUE(has(t, 0x3035));
  // As hyphens within a line: no rejoined word, which only a line end makes.
  EXPECT_FALSE(has(t, 0x300A));
  EXPECT_EQ(record(t, 0x3009).first, "or");
  // The position counts from 1: in "and/or" the byte after the slash is the fifth.
  EXPECT_EQ(record(t, 0x3019).second, 5);
  // Of the two join bits only 32 may be set; 16 belongs to a join over a line end.
  EXPECT_EQ(t->flags & 48, 32);
}

struct OrdinalCase {
  const char* text;
  std::vector<uint16_t> ids;  // ordinal properties besides 0x3029 and 0x302C
  size_t lastDigit;
};

class Ordinal : public English, public ::testing::WithParamInterface<OrdinalCase> {};

// 0x302C holds the address of the last digit within the token's text, not a number, so "1,000th"
// expects the byte at index 4, past the comma.
TEST_P(Ordinal, DigitsAndASuffix) {
  const OrdinalCase& c = GetParam();
  auto made = unit({c.text});
  ASSERT_EQ(handle(kAmerican), 73);
  ASSERT_TRUE(has(made[0], 0x3029)) << c.text;
  EXPECT_EQ(*value(made[0], 0x302C), reinterpret_cast<uintptr_t>(made[0]->text + c.lastDigit));
  for (uint16_t id : {0x302A, 0x302B})
    EXPECT_EQ(has(made[0], id), std::count(c.ids.begin(), c.ids.end(), id) > 0) << c.text << " " << id;
}

// A suffix that doesn't suit its number is still an ordinal but gains 0x302B: "21th" and "11st"
// have it, "21st" and "11th" don't. A bare d, as in "2d", gains 0x302A instead.
INSTANTIATE_TEST_SUITE_P(Suffixes, Ordinal,
                         ::testing::Values(OrdinalCase{"21st", {}, 1}, OrdinalCase{"22nd", {}, 1},
                                           OrdinalCase{"3rd", {}, 0}, OrdinalCase{"11th", {}, 1},
                                           OrdinalCase{"1,000th", {}, 4}, OrdinalCase{"21ST", {}, 1},
                                           OrdinalCase{"21th", {0x302B}, 1}, OrdinalCase{"11st", {0x302B}, 1},
                                           OrdinalCase{"1.5th", {0x302B}, 2}, OrdinalCase{"2d", {0x302A}, 0},
                                           OrdinalCase{"3d", {0x302A}, 0}));

TEST_F(English, NoOrdinal) {
  for (const char* text : {"3km", "2x", "a1st", "st", "1-2nd"}) {
    restart();
    auto made = unit({text});
    ASSERT_EQ(handle(kAmerican), 73);
    EXPECT_FALSE(has(made[0], 0x3029)) << text;
  }
}

TEST_F(English, TheAmericanSignJoin) {
  engine().codes.assign(findBuiltinPage(850)->chars, findBuiltinPage(850)->chars + 256);
  // The code is changed in the engine's own copy, so the built-in page 850 keeps its value for
  // other tests.
  engine().codes['$'] = 259;
  unit({"$", "5 ", "5", "$"});
  ASSERT_EQ(handle(kAmerican), 73);
  auto t = tokens();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(text(t[0]), "$5");
  // 0x3003 tells the side of the sign: 1 when it stands before the number, 2 when it stands
  // behind.
  EXPECT_EQ(value(t[0], 0x3003), 1u);
  EXPECT_EQ(value(t[0], 0x3037), uintptr_t{'$'});
  EXPECT_EQ(value(t[1], 0x3003), 2u);
  restart();
  unit({"$", "5"});
  // The changed code for the sign is still in force, so it is the British handler that leaves the
  // two tokens apart.
  ASSERT_EQ(handle(kBritish), 73);
  EXPECT_EQ(tokens().size(), 2u);
}

struct DigitCase {
  uint16_t language;
  const char* text;
  Props props;
};

class Digits : public English, public ::testing::WithParamInterface<DigitCase> {};

TEST_P(Digits, GroupsAndPatterns) {
  const DigitCase& c = GetParam();
  auto made = unit({c.text});
  ASSERT_EQ(handle(c.language), 73);
  Props got = props(made[0]);
  // Guards the back and pop_back below, which must not run on an empty list.
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.back(), (std::pair<uint16_t, uintptr_t>{0x3022, 0}));  // the default word mark
  got.pop_back();
  EXPECT_EQ(got, c.props) << c.text;
}

// Properties are compared in chain order, so a step that adds the same ones in another order
// fails. In "12/25/2024" the groups 12, 25 and 2024 come with their digit counts 2, 2 and 4.
// "9.30" gets its pair 9 and 30 and then the number properties, while "9.75" gets the number
// properties alone. "1-1/0" gets nothing, unlike "1-1/2". An empty list means that only the
// default word mark was set.
INSTANTIATE_TEST_SUITE_P(
    American, Digits,
    ::testing::Values(
        DigitCase{kAmerican, "12/25/2024",
                  {{0x301F, 12}, {0x3020, 25}, {0x3039, 2}, {0x303A, 2}, {0x300D, 1}, {0x300E, 3},
                   {0x3021, 2024}, {0x303B, 4}, {0x300F, 0}, {0x3010, 2024}}},
        DigitCase{kAmerican, "30-40",
                  {{0x301F, 30}, {0x3020, 40}, {0x3039, 2}, {0x303A, 2}, {0x300D, 2}, {0x300E, 2}}},
        // Separators mixed in another order: no step takes them.
        DigitCase{kAmerican, "1/2-3", {}},
        // Pattern 2, then the number step too.
        DigitCase{kAmerican, "9.30",
                  {{0x302D, 9}, {0x302E, 30}, {0x3023, 0}, {0x3024, 2}, {0x3026, 2}}},
        DigitCase{kAmerican, "9.75", {{0x3023, 0}, {0x3024, 2}, {0x3026, 2}}},
        DigitCase{kAmerican, "192.168.0.1",
                  {{0x3013, 4}, {0x3014, 192}, {0x301B, 3}, {0x3015, 168}, {0x301C, 3}, {0x3016, 0},
                   {0x301D, 1}, {0x3017, 1}, {0x3033, 0}, {0x3034, 192}, {0x3036, 8}}},
        DigitCase{kAmerican, "12.25.2024",
                  {{0x3013, 3}, {0x3014, 12}, {0x301B, 2}, {0x3015, 25}, {0x301C, 2}, {0x3016, 2024},
                   {0x301D, 4}, {0x3032, 0}, {0x3034, 2024}, {0x3036, 8}}},
        DigitCase{kAmerican, "1-1/2", {{0x3011, 1}, {0x301E, 1}, {0x3038, 2}}},
        DigitCase{kAmerican, "1-1/0", {}},
        DigitCase{kBritish, "12/25/2024", {}},
        DigitCase{kBritish, "9.30", {{0x3023, 0}, {0x3024, 2}, {0x3026, 2}}}));

}  // namespace
}  // namespace qvx::lex::test
