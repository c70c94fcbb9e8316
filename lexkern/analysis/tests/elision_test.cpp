// Elided articles under the French, Italian and Catalan handlers, and the
// generated lists they search.
#include "analysis/handlers/languages/elision.h"
#include "handlerfixture.h"

namespace qvx::lex::test {
namespace {

using hand::ElisionList;

// Checks the elision step from two sides. The handler cases put one written word through a
// language's handler and compare the texts left in the unit, with 0x302F marking a part that was
// split off at its apostrophe. The list cases read the generated prefix tables themselves and
// check their counts, lengths and order, then search them for each word they hold.
struct ElisionCase {
  uint16_t language;
  const char* text;
  std::vector<std::string> after;  // the unit's texts after the handler
};

class Elision : public HandlerTest, public ::testing::WithParamInterface<ElisionCase> {};

// A split must mark the first part and leave the second unmarked; a word left whole must carry no
// mark, so a prefix that is merely looked up leaves no trace.
TEST_P(Elision, SplitsAfterTheApostropheWhenThePrefixIsListed) {
  const ElisionCase& c = GetParam();
  unit({c.text});
  ASSERT_EQ(handle(c.language), 73);
  EXPECT_EQ(texts(), c.after) << c.text;
  auto t = tokens();
  bool split = c.after.size() > 1;
  EXPECT_EQ(has(t[0], 0x302F), split) << c.text;
  if (split) {
    EXPECT_FALSE(has(t[1], 0x302F));
  }
}

INSTANTIATE_TEST_SUITE_P(
    ByLanguage, Elision,
    ::testing::Values(ElisionCase{7011, "l'avion", {"l'", "avion"}},
                      ElisionCase{7013, "L'AVION", {"L'", "AVION"}},  // found after case folding
                      ElisionCase{7011, "lorsqu'il", {"lorsqu'", "il"}},
                      ElisionCase{7011, "x'avion", {"x'avion"}},      // not in the list
                      ElisionCase{7011, "aujourd'hui", {"aujourd'hui"}},
                      ElisionCase{9771, "dell'anno", {"dell'", "anno"}},
                      ElisionCase{9771, "qualcun'altra", {"qualcun'", "altra"}},  // 7 letters
                      ElisionCase{3820, "l'home", {"l'", "home"}},
                      ElisionCase{3820, "un'altra", {"un'altra"}},  // Catalan: one letter only
                      ElisionCase{4841, "l'avion", {"l'avion"}}));  // no elision step

// After the split the language's own handler still has to see the second part: "l'XIV" becomes
// "l'" and "XIV", and the 0x3030 on "XIV" can only come from that later step.
TEST_F(HandlerTest, TheRowsHandlerRunsOnTheRest) {
  unit({"l'XIV"});
  ASSERT_EQ(handle(7011), 73);
  auto t = tokens();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_TRUE(has(t[1], 0x3030));
}

TEST_F(HandlerTest, AnElisionThatDoesNotFitThePoolLeavesTheTokenAsItWas) {
  auto made = unit({"l'avion"});
  PoolHeader& h = *poolHeader(*ctx_, kPool1);
  // With no free bytes the split cannot get its memory, so the handler must answer 76 with the
  // text whole and no property left on the token.
  h.freeBytes = 0;
  EXPECT_EQ(handle(7011), 76);
  EXPECT_EQ(texts(), std::vector<std::string>{"l'avion"});
  EXPECT_TRUE(propertyIds(made[0]).empty());
}

struct ListCase {
  const char* name;
  const ElisionList* list;
  uint16_t count, shortest, longest;
};

class Lists : public ::testing::TestWithParam<ListCase> {};

// Words are compared as letter codes, not as page bytes, so the order checked here is that of the
// codes.
TEST_P(Lists, CountsOrderAndLengths) {
  const ListCase& c = GetParam();
  const ElisionList& list = *c.list;
  EXPECT_EQ(list.count, c.count);
  EXPECT_EQ(list.shortest, c.shortest);
  EXPECT_EQ(list.longest, c.longest);
  std::vector<std::vector<uint16_t>> words;
  for (uint16_t i = 0; i < list.count; ++i) {
    const auto& row = list.rows[i];
    EXPECT_GE(row.length, c.shortest) << c.name << " " << i;
    EXPECT_LE(row.length, c.longest) << c.name << " " << i;
    words.emplace_back(row.codes, row.codes + row.length);
    for (uint16_t code : words.back()) EXPECT_TRUE(code >= 1 && code <= 61) << "a small letter";
  }
  // Strictly rising order also rules out a word listed twice.
  for (size_t i = 1; i < words.size(); ++i) EXPECT_LT(words[i - 1], words[i]) << c.name << " " << i;
  for (const auto& w : words) {
    EXPECT_TRUE(hand::inElisionList(list, w.data(), static_cast<uint16_t>(w.size())));
    std::vector<uint16_t> longer = w;
    // One more letter must miss, which shows that the search compares whole lengths and does not
    // accept a listed word as a mere beginning. For a word of the greatest length it also tries a
    // length beyond the list's range.
    longer.push_back(26);  // z
    EXPECT_FALSE(hand::inElisionList(list, longer.data(), static_cast<uint16_t>(longer.size())));
  }
}

// The figures are count, shortest and longest; a regenerated list that gains or loses a word needs
// its row changed here too.
INSTANTIATE_TEST_SUITE_P(Generated, Lists,
                         ::testing::Values(ListCase{"A", &hand::kElisionA, 14, 1, 6},
                                           ListCase{"B", &hand::kElisionB, 53, 1, 7},
                                           ListCase{"C", &hand::kElisionC, 6, 1, 1}));

}  // namespace
}  // namespace qvx::lex::test
