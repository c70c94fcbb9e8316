// Roman numerals and numbers of digits and separators under the language
// handlers.
#include "handlerfixture.h"

namespace qvx::lex::test {
namespace {

// An independent converter: the standard numeral of 1 to 3999.
std::string roman(int n) {
  static const std::pair<int, const char*> kSymbols[] = {
      {1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
      {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"}};
  std::string out;
  for (auto [value, symbol] : kSymbols)
    for (; n >= value; n -= value) out += symbol;
  return out;
}

class Roman : public HandlerTest {
 protected:
  bool isRoman(const std::string& numeral, uint16_t language = 7011) {
    EXPECT_EQ(NlpStartTokenList(*ctx_), 73);
    used_ = 0;
    auto made = unit({numeral});
    EXPECT_EQ(handle(language), 73);
    return has(made[0], 0x3030);
  }
};

TEST_F(Roman, EveryStandardNumeralFrom1To3999) {
  for (int n = 1; n <= 3999; ++n) ASSERT_TRUE(isRoman(roman(n))) << n << " " << roman(n);
}

TEST_F(Roman, MalformedNumeralsAndOtherCapitals) {
  for (const char* bad : {"XIIII", "IIV", "VX", "IC", "XM", "VV", "MIM", "HAUS"})
    EXPECT_FALSE(isRoman(bad)) << bad;
}

TEST_F(Roman, EveryHandlerButTheEmptyOnesMarksThem) {
  for (uint16_t language : {2168, 14122, 16072, 7013, 3820, 4714, 14034, 6754, 4841, 9752, 9771,
                            16077, 6156, 18835, 4839, 5991, 6011})
    EXPECT_TRUE(isRoman("XIV", language)) << language;
}

struct NumberCase {
  uint16_t language;
  const char* text;
  std::vector<std::pair<uint16_t, uintptr_t>> props;  // all properties, in chain order
  // (the default classification adds 0x3022 to every token of digits and delimiters)
};

class Numbers : public HandlerTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(Numbers, OneTableAcrossHandlers) {
  const NumberCase& c = GetParam();
  auto made = unit({c.text});
  ASSERT_EQ(handle(c.language), 73);
  std::vector<std::pair<uint16_t, uintptr_t>> got;
  for (uint16_t id : propertyIds(made[0])) got.emplace_back(id, *value(made[0], id));
  EXPECT_EQ(got, c.props) << c.text << " under " << c.language;
}

INSTANTIATE_TEST_SUITE_P(
    ByLanguage, Numbers,
    ::testing::Values(
        // English: '.' decimal, ',' groups; three runs of digits.
        NumberCase{6011, "1,234.5", {{0x3023, 0}, {0x3024, 6}, {0x3026, 3}, {0x3022, 0}}},
        NumberCase{5997, "1,234.5", {{0x3023, 0}, {0x3024, 6}, {0x3026, 3}, {0x3022, 0}}},
        NumberCase{5997, "1,234,567", {{0x3023, 0}, {0x3026, 3}, {0x3022, 0}}},
        // German: the same text is a number grouped irregularly.
        NumberCase{4841, "1,234.5", {{0x3023, 0}, {0x3024, 2}, {0x3026, 3}, {0x3025, 0}, {0x3022, 0}}},
        NumberCase{4841, "1.234,5", {{0x3023, 0}, {0x3024, 6}, {0x3026, 3}, {0x3022, 0}}},
        // Swiss German has no number step; the default marks the word.
        NumberCase{4839, "1,234.5", {{0x3022, 0}}},
        NumberCase{6156, "12345.678", {{0x3023, 0}, {0x3026, 2}, {0x3025, 0}, {0x3022, 0}}},
        NumberCase{6156, "1.2.3", {{0x3023, 0}, {0x3026, 3}, {0x3025, 0}, {0x3022, 0}}},
        NumberCase{6156, "1,2,3", {{0x3023, 0}, {0x3024, 4}, {0x3026, 3}, {0x3025, 0}, {0x3022, 0}}},
        NumberCase{6156, ".5", {{0x3023, 0}, {0x3026, 1}, {0x3025, 0}, {0x3022, 0}}},
        // Hyphenated parts, each a number by itself.
        NumberCase{4841, "12-34", {{0x3023, 0}, {0x3026, 2}, {0x3027, 2}, {0x3022, 0}}},
        NumberCase{5997, "1.5-2.5", {{0x3023, 0}, {0x3024, 6}, {0x3026, 4}, {0x3027, 2}, {0x3022, 0}}},
        NumberCase{4841, "12-", {{0x3022, 0}}},
        NumberCase{4841, "12/34", {{0x3022, 0}}},
        // Handlers without a number step.
        NumberCase{7011, "1,5", {{0x3022, 0}}},
        NumberCase{2168, "1,5", {{0x3022, 0}}}));

}  // namespace
}  // namespace qvx::lex::test
