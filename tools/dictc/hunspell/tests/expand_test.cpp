// Expanding small hand-written .aff/.dic pairs: every form and its lemma, worked out by hand.
#include <gtest/gtest.h>

#include "pairfiles.h"

namespace {

using Forms = std::map<std::string, std::vector<std::string>>;
using hunspelltest::byLemma;
using hunspelltest::readPair;
using hunspelltest::TempDir;

const char kCharAff[] =
    "SET UTF-8\n"
    "TRY esianrt\n"
    "REP 1\n"
    "REP ph f\n"
    "KEY qwerty\n"
    "NEEDAFFIX N\n"
    "ONLYINCOMPOUND O\n"
    "FORBIDDENWORD X\n"
    "CIRCUMFIX Z\n"
    "KEEPCASE K\n"
    "\n"
    "# prefixes: U combines with suffixes, R does not\n"
    "PFX U Y 1\n"
    "PFX U 0 un .\n"
    "PFX R N 1\n"
    "PFX R 0 re [^r]\n"
    "PFX G Y 1\n"
    "PFX G 0 ge/Z .\n"
    "\n"
    "SFX S Y 3\n"
    "SFX S y ies [^aeiou]y\n"
    "SFX S 0 s [aeiou]y\n"
    "SFX S 0 es [sxz]\n"
    "SFX D N 2\n"
    "SFX D 0 ed [^ey]\n"
    "SFX D 0 d e\n"
    "SFX A Y 1\n"
    "SFX A 0 able/P .\n"
    "SFX P Y 1\n"
    "SFX P 0 s .\n"
    "SFX C Y 1\n"
    "SFX C 0 ing/O .\n"
    "SFX T Y 1\n"
    "SFX T 0 t/Z .\n";

const char kCharDic[] =
    "11\n"
    "\ta comment line\n"
    "toy/SUR\n"
    "spy/SD\n"
    "spies/X\n"
    "read/RDA\n"
    "box/SN\n"
    "walk/CK\n"
    "lieb/GT\n"
    "glass/S po:noun\n"
    "go po:verb\n"
    "went st:go po:verb\n"
    "and\\/or\n";

TEST(HunspellExpand, CharFlagsPrefixSuffixConditionCrossProductAndSpecialFlags) {
  TempDir dir;
  const auto list = readPair(dir, kCharAff, kCharDic);
  const Forms expected = {
      // S only "0 s [aeiou]y"; U crosses with S; R (no cross product) alone.
      {"toy", {"retoy", "toy", "toys", "untoy", "untoys"}},
      // "spies" is forbidden; D matches no rule after "y".
      {"spy", {"spy"}},
      // R's condition [^r] fails; "able" carries P to a second suffix.
      {"read", {"read", "readable", "readables", "readed"}},
      // NEEDAFFIX: the bare stem is no word.
      {"box", {"boxes"}},
      // "walking" is only valid inside compounds.
      {"walk", {"walk"}},
      // Circumfix: "ge" and "t" only together.
      {"lieb", {"geliebt", "lieb"}},
      {"glass/noun", {"glass", "glasses"}},
      // st: names the lemma; lines of one lemma and category merge.
      {"go/verb", {"go", "went"}},
      {"and/or", {"and/or"}},
  };
  EXPECT_EQ(byLemma(list), expected);

  const auto& c = list.counts;
  EXPECT_EQ(c.stems, 11u);
  EXPECT_EQ(c.stemClasses, 9u);  // SUR SD X RDA SN CK GT S and none
  EXPECT_EQ(c.affixClasses, 9u);
  EXPECT_EQ(c.affixRules, 12u);
  EXPECT_EQ(c.distinctEndings, 8u);  // ies s es ed d able ing t
  EXPECT_EQ(c.forms, 19u);
  EXPECT_EQ(c.lemmas, 9u);
  EXPECT_EQ(c.forbiddenForms, 1u);
  EXPECT_EQ(c.compoundOnlyForms, 1u);
  EXPECT_EQ(c.ignoredLines, 5u);
  const std::map<std::string, std::size_t> ignored = {{"KEEPCASE", 1}, {"KEY", 1}, {"REP", 2}, {"TRY", 1}};
  EXPECT_EQ(c.ignoredByDirective, ignored);
  // The forms only valid inside compounds, as parts.
  EXPECT_EQ(list.compoundParts, std::vector<std::string>{"walking"});
}

TEST(HunspellExpand, CompoundPartsLoseTheirHyphens) {
  // German style: a form that a suffix marks as a compound part, one with a
  // hyphen after it and one with a hyphen before it name the same part.
  TempDir dir;
  const auto list = readPair(dir,
                             "SET UTF-8\nONLYINCOMPOUND o\nSFX j Y 2\nSFX j 0 0/o .\nSFX j 0 -/o .\n"
                             "PFX i Y 1\nPFX i 0 -/o .\n",
                             "2\nHaus/ij\nTür\n");
  EXPECT_EQ(list.compoundParts, std::vector<std::string>{"Haus"});
  EXPECT_EQ(byLemma(list), (Forms{{"Haus", {"Haus"}}, {"Tür", {"Tür"}}}));
}

TEST(HunspellExpand, LinkingFormsKeepTheirLemmaUnlessTheyAreWords) {
  // German linking forms: a stem that needs an affix, made a compound part
  // by an affix that adds nothing. "essen" is one too, but "Essen" is a word,
  // so it stays a part of the word's (compoundParts) and no form of its own.
  TempDir dir;
  const auto list = readPair(dir,
                             "SET UTF-8\nNEEDAFFIX h\nONLYINCOMPOUND o\nSFX j Y 2\nSFX j 0 0/o .\nSFX j 0 -/o .\n",
                             "5\nArbeit\nArbeits/hj\nZimmer\nEssen\nessen/hj\n");
  EXPECT_EQ(byLemma(list), (Forms{{"Arbeit", {"Arbeit"}}, {"Essen", {"Essen"}}, {"Zimmer", {"Zimmer"}}}));
  EXPECT_EQ(list.compoundParts, (std::vector<std::string>{"Arbeits", "essen"}));
  ASSERT_EQ(list.compoundOnlyEntries.size(), 1u);
  EXPECT_EQ(list.compoundOnlyEntries[0].lemma, "Arbeits");
  EXPECT_EQ(list.compoundOnlyEntries[0].forms, std::vector<std::string>{"Arbeits"});
}

TEST(HunspellExpand, LongFlagsInAnEightBitCharacterSet) {
  TempDir dir;
  const std::string aff =
      "SET ISO8859-1\n"
      "FLAG long\n"
      "SFX Aa Y 1\n"
      "SFX Aa 0 n e\n"
      "PFX Bb Y 1\n"
      "PFX Bb 0 ge .\n";
  const std::string dic = "2\nGr\xF6\xDF" "e/Aa\nsage/AaBb\n";  // "Größe" in ISO 8859-1
  const Forms expected = {
      {"Gr\u00F6\u00DF" "e", {"Gr\u00F6\u00DF" "e", "Gr\u00F6\u00DF" "en"}},
      {"sage", {"gesage", "gesagen", "sage", "sagen"}},
  };
  EXPECT_EQ(byLemma(readPair(dir, aff, dic)), expected);
}

TEST(HunspellExpand, NumericFlags) {
  TempDir dir;
  const std::string aff =
      "FLAG num\n"
      "SFX 101 Y 1\n"
      "SFX 101 0 s .\n"
      "PFX 7 Y 1\n"
      "PFX 7 0 pre .\n"
      "SFX 2 N 1\n"
      "SFX 2 e ing e\n";
  const Forms expected = {
      {"make", {"make", "making", "premake"}},
      {"view", {"preview", "previews", "view", "views"}},
  };
  EXPECT_EQ(byLemma(readPair(dir, aff, "2\nmake/2,7\nview/101,7\n")), expected);
}

TEST(HunspellExpand, FlagAliases) {
  TempDir dir;
  const std::string aff =
      "AF 2\n"
      "AF AB # 1\n"
      "AF B # 2\n"
      "SFX A Y 1\n"
      "SFX A 0 s .\n"
      "SFX B Y 1\n"
      "SFX B 0 ed .\n";
  const Forms expected = {{"jump", {"jump", "jumped"}}, {"walk", {"walk", "walked", "walks"}}};
  EXPECT_EQ(byLemma(readPair(dir, aff, "2\nwalk/1\njump/2\n")), expected);
}

}  // namespace
