// Clitics under the Italian and Portuguese (16077) handlers: hyphenated
// clitic pronouns split off their host word, everything else joined as
// hyphens join.
#include "handlerfixture.h"
#include "languages.h"

namespace qvx::lex::test {
namespace {

struct CliticCase {
  const char* name;
  uint16_t language;
  std::vector<std::string> pieces;  // page 850 bytes
  std::vector<std::string> after;   // the unit's texts after the handler
};

class Clitic : public HandlerTest, public ::testing::WithParamInterface<CliticCase> {};

// The host keeps its word and counts every part of the written word in
// 0x3027; each clitic is its hyphen and its word, the word behind 0x3009
// and 0x3019 at the byte after the hyphen.
TEST_P(Clitic, SplitsHyphenatedCliticsOffTheHost) {
  const CliticCase& c = GetParam();
  SCOPED_TRACE(c.name);
  unit(c.pieces);
  ASSERT_EQ(handle(c.language), 73);
  ASSERT_EQ(texts(), c.after);
  auto t = tokens();
  size_t words = (c.pieces.size() + 1) / 2;
  EXPECT_EQ(value(t[0], 0x3027), words);
  EXPECT_FALSE(has(t[0], 0x3023));
  for (size_t i = 1; i < t.size(); ++i) {
    EXPECT_EQ(record(t[i], 0x3009).first, c.after[i].substr(1));
    EXPECT_EQ(record(t[i], 0x3019).second, 2u);
    EXPECT_TRUE(t[i]->flags & 32);
    EXPECT_FALSE(has(t[i], 0x300A));
    EXPECT_FALSE(has(t[i], 0x3027));
  }
}

INSTANTIATE_TEST_SUITE_P(
    ByLanguage, Clitic,
    ::testing::Values(
        CliticCase{"da-lo", kPortuguese, {"d\xA0", "-", "lo"}, {"d\xA0", "-lo"}},
        CliticCase{"faze-lo", kPortuguese, {"faz\x88", "-", "lo"}, {"faz\x88", "-lo"}},
        CliticCase{"dizer-te", kPortuguese, {"dizer", "-", "te"}, {"dizer", "-te"}},
        CliticCase{"DIZER-TE", kPortuguese, {"DIZER", "-", "TE"}, {"DIZER", "-TE"}},  // case folded
        CliticCase{"da-se-lhe", kPortuguese, {"da", "-", "se", "-", "lhe"}, {"da", "-se", "-lhe"}},
        CliticCase{"deu-lho", kPortuguese, {"deu", "-", "lho"}, {"deu", "-lho"}},  // combined
        CliticCase{"dammi-lo", kItalian, {"dammi", "-", "lo"}, {"dammi", "-lo"}},
        CliticCase{"porta-glielo", kItalian, {"porta", "-", "glielo"}, {"porta", "-glielo"}}));

// Runs that end in no clitic are joined as hyphens join them and count
// their parts; a run of digits only is a number as well.
TEST_F(HandlerTest, RunsWithoutACliticAreJoinedWhole) {
  struct Case {
    const char* name;
    uint16_t language;
    std::vector<std::string> pieces;
    std::string joined;
    uint16_t parts;
    bool number;
  } cases[] = {
      {"not a clitic", kPortuguese, {"guarda", "-", "chuva"}, "guarda-chuva", 2, false},
      {"a clitic inside (mesoclisis)", kPortuguese, {"d\xA0", "-", "lo", "-", "ei"}, "d\xA0-lo-ei", 3, false},
      {"only the first part", kPortuguese, {"se", "-", "chuva"}, "se-chuva", 2, false},
      {"digits", kItalian, {"12", "-", "34"}, "12-34", 2, true},
      {"Brazil joins", kBrazilian, {"d\xA0", "-", "lo"}, "d\xA0-lo", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(NlpStartTokenList(*ctx_), 73);
    used_ = 0;
    unit(c.pieces);
    ASSERT_EQ(handle(c.language), 73);
    ASSERT_EQ(texts(), std::vector<std::string>{c.joined});
    auto t = tokens();
    EXPECT_EQ(value(t[0], 0x3027), c.parts ? std::optional<uintptr_t>(c.parts) : std::nullopt);
    EXPECT_EQ(has(t[0], 0x3023), c.number);
    EXPECT_EQ(record(t[0], 0x3009).first, c.joined.substr(c.joined.rfind('-') + 1));
  }
}

// A clitic after a line-end hyphen is no clitic: the hyphen join decides.
TEST_F(HandlerTest, ACliticAfterALineEndIsJoinedAsTheHyphenJoins) {
  unit({"d\xA0", "- ", "\n", "lo"});
  ASSERT_EQ(handle(kPortuguese), 73);
  auto t = tokens();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_TRUE(has(t[0], 0x300A));
  EXPECT_TRUE(t[0]->flags & 16);
}

// Whatever the room left in the pool, the host and its clitics are all
// split with their records, or the unit stays exactly as it was with 76.
TEST_F(HandlerTest, ASplitThatDoesNotFitThePoolLeavesTheUnitAsItWas) {
  atEveryRoom({"guarda", "-", "chuva", "-", "se", "-", "lhe"}, kPortuguese, 800, [&](uint32_t room) {
    EXPECT_EQ(texts(), (std::vector<std::string>{"guarda-chuva", "-se", "-lhe"})) << room;
    EXPECT_EQ(record(tokens()[0], 0x3009).first, "chuva") << room;
    EXPECT_EQ(value(tokens()[0], 0x3027), 4u) << room;
    EXPECT_EQ(record(tokens()[2], 0x3009).first, "lhe") << room;
  });
}

}  // namespace
}  // namespace qvx::lex::test
