// Collation keys: orders of the five rules, key bytes worked out by hand
// from the weight tables, long texts, and the committed weight tables.
#include <gtest/gtest.h>

#include <string>

#include "qvx/codepage/codepage.h"
#include "qvx/sortkey/sortkey.h"
#include "regenerate.h"

namespace qvx::sortkey {
namespace {

// The key of a text given in code page 850.
Key keyOf(Rule rule, const std::string& text850) {
  std::string ebcdic;
  for (unsigned char c : text850) ebcdic += static_cast<char>(codepage::kCp850ToEbcdic[c]);
  return CmnBuildSortKey(ebcdic, keyRule(rule));
}

struct OrderRow {
  Rule rule;
  const char* a;
  const char* b;
  int sign;  // of comparing a with b
};

TEST(SortKeyOrder, RulesOrderTheirExamples) {
  const OrderRow rows[] = {
      {Rule::STD, "apple", "Apple", -1},
      {Rule::STD, "Apple", "applet", -1},
      {Rule::STD, "co-op", "coop", 1},
      {Rule::STD, "resume", "r\x82sum\x82", -1},  // résumé
      {Rule::STD, "r\x82sum\x82", "resumes", -1},  // the accent decides after the letters
      {Rule::STD, "", "a", -1},
      {Rule::STD, "a b", "ab", 1},
      {Rule::STD, "strasse", "stra\xE1" "e", -1},  // straße after strasse, before strasses
      {Rule::STD, "stra\xE1" "e", "strasses", -1},
      {Rule::STD, "chico", "cuna", -1},
      {Rule::STD, "Aalborg", "Zagreb", -1},
      {Rule::STD, "\x8E" "pfel", "Apfel", 1},  // Äpfel: the diaeresis after the plain letter
      {Rule::STD, "\x8E" "pfel", "Aq", -1},
      {Rule::ESP, "cuna", "chico", -1},
      {Rule::ESP, "Cuna", "Chico", -1},
      {Rule::ESP, "luz", "llama", -1},
      {Rule::ESP, "lll", "llm", -1},  // the third l is an ordinary l again
      {Rule::ESP, "nube", "\xA4" "u", -1},  // ñu after nube
      {Rule::ESP, "\xA4" "u", "oso", -1},
      {Rule::DAN, "Zagreb", "Aalborg", -1},
      {Rule::DAN, "Aalborg", "\x8F" "lborg", 1},  // Aa as a ring, its case part after Å's
      {Rule::DAN, "Aalborg", "\x8F" "lborga", -1},
      {Rule::DAN, "aalborg", "Aalborg", -1},
      {Rule::DAN, "\x86" "a", "aaa", -1},  // aaa: one pair, then a plain a
      {Rule::DAN, "aaa", "\x86" "b", -1},
      {Rule::DAN, "\x91" "ble", "\x9B" "l", -1},  // æble before øl
      {Rule::DAN, "\x9B" "l", "\x86", -1},  // øl before å
      {Rule::NOR, "Aalborg", "Zagreb", -1},  // aa is two letters in Norwegian
      {Rule::NOR, "zebra", "\x91" "ble", -1},
      {Rule::NOR, "\x92" "re", "\x9D" "re", -1},  // Ære before Øre
      {Rule::NOR, "\x9D" "re", "\x8F" "re", -1},  // Øre before Åre
      {Rule::SNF, "Zagreb", "\x8F" "sa", -1},  // Åsa
      {Rule::SNF, "\x8F" "sa", "\x8E" "gg", -1},  // Åsa before Ägg
      {Rule::SNF, "\x8E" "gg", "\x99" "l", -1},  // Ägg before Öl
  };
  for (const OrderRow& row : rows) {
    int sign = compareKeys(keyOf(row.rule, row.a), keyOf(row.rule, row.b));
    EXPECT_EQ(sign, row.sign) << keyRule(row.rule).Name << " " << row.a << " : " << row.b;
  }
}

struct KeyRow {
  Rule rule;
  const char* text;
  Key key;
};

// Expected keys from the weight lists: alphabetic (a 155, b 157, c 158, e 162,
// h 196 after c in ESP, l 173, m 174, o 177, p 179, r 181, s 182, u 185),
// diacritic reversed without trailing 96 (acute 99), case without trailing
// 67 (capital 71, Danish "Aa" 72), special after a blank byte (hyphen 71,
// blank 65) with the position + 64 unless every character has a weight.
TEST(SortKeyBytes, WorkedOutByHand) {
  const KeyRow rows[] = {
      {Rule::STD, "", {0, 0}},
      {Rule::STD, "   ", {0x20, 65, 65, 65, 0, 0}},  // only 0x20 ends are cut
      {Rule::STD, "apple", {155, 179, 179, 173, 162, 0, 0}},
      {Rule::STD, "Apple", {155, 179, 179, 173, 162, 71, 0, 0}},
      {Rule::STD, "co-op", {158, 177, 177, 179, 0x20, 3 + 64, 71, 0, 0}},
      {Rule::STD, "a b", {155, 157, 0x20, 2 + 64, 65, 0, 0}},
      {Rule::STD, "--", {0x20, 71, 71, 0, 0}},
      {Rule::STD, "r\x82sum\x82", {181, 162, 182, 185, 174, 162, 99, 96, 96, 96, 99, 0, 0}},
      {Rule::STD, "\xE1", {182, 182, 96, 98, 0, 0}},  // sharp s: s s, marks reversed
      {Rule::ESP, "ch", {158, 196, 0, 0}},
      {Rule::DAN, "Aa", {195, 72, 0, 0}},
  };
  for (const KeyRow& row : rows)
    EXPECT_EQ(keyOf(row.rule, row.text), row.key) << keyRule(row.rule).Name << " \"" << row.text << "\"";
}

TEST(SortKeyBytes, LongTextsGrowTheKey) {
  // 600 characters: every part holds more than the 512 weights of a fixed buffer.
  std::string letters(600, 'a'), hyphens(600, '-'), mixed;
  for (int i = 0; i < 300; ++i) mixed += "A-";
  Key a = keyOf(Rule::STD, letters);
  EXPECT_EQ(a.size(), 602u);
  EXPECT_EQ(a[599], 155);
  Key h = keyOf(Rule::STD, hyphens);
  EXPECT_EQ(h.size(), 1u + 600u + 2u);  // every character weighs: no positions
  Key m = keyOf(Rule::DAN, mixed);
  // 300 alphabetic, 300 case, a blank and 300 (position, weight) pairs.
  ASSERT_EQ(m.size(), 300u + 300u + 1u + 600u + 2u);
  EXPECT_EQ(m[601], (2 % 191) + 64);
  EXPECT_EQ(m[601 + 2 * 299], (600 % 191) + 64);
}

TEST(SortKeyTables, GeneratorReproducesTheCommittedWeights) {
  std::optional<std::string> made = qvx::testing::regenerate("gen_sortkey_tables.py", "weights.cpp");
  if (!made) GTEST_SKIP() << "python3 or iconv missing";
  EXPECT_EQ(*made, qvx::testing::readSourceFile("formats/sortkey/weights.cpp"));
}

}  // namespace
}  // namespace qvx::sortkey
