// Lemmas from Debian's real Hunspell (and WordNet) data, when those packages are installed.
#include <gtest/gtest.h>

#include <filesystem>

#include "pairfiles.h"

namespace {

using Lemmas = std::vector<std::string>;

// Reads /usr/share/hunspell/<language>; false when it is not installed.
bool readLanguage(const std::string& language, qvx::hunspell::LemmaList& list) {
  const std::string base = "/usr/share/hunspell/" + language;
  if (!std::filesystem::exists(base + ".aff") || !std::filesystem::exists(base + ".dic")) return false;
  list = qvx::hunspell::readHunspell(base + ".aff", base + ".dic");
  return true;
}

TEST(HunspellRealData, EnglishRegularForms) {
  qvx::hunspell::LemmaList list;
  if (!readLanguage("en_US", list)) GTEST_SKIP() << "needs package hunspell-en-us";
  const auto lemmas = hunspelltest::lemmasOfForms(list);
  EXPECT_EQ(lemmas.at("cities"), Lemmas{"city"});
  EXPECT_EQ(lemmas.at("walked"), Lemmas{"walk"});
  // The spelling data lists "running" as a stem of its own ("run" has no -ing
  // rule): without WordNet it is its own lemma.
  EXPECT_EQ(lemmas.at("running"), Lemmas{"running"});
  EXPECT_EQ(lemmas.at("went"), Lemmas{"went"});
}

TEST(HunspellRealData, EnglishIrregularFormsFromWordNet) {
  qvx::hunspell::LemmaList list;
  if (!readLanguage("en_US", list)) GTEST_SKIP() << "needs package hunspell-en-us";
  const auto wordnet = qvx::hunspell::addWordNet(list);
  if (!wordnet.found) GTEST_SKIP() << "needs package wordnet-base";
  const auto lemmas = hunspelltest::lemmasOfForms(list);
  // en_US lists "went" and "mice" as stems too; WordNet has no such
  // lemmas, so they are forms only. "running" is a lemma of WordNet's.
  EXPECT_EQ(lemmas.at("went"), Lemmas{"go"});
  EXPECT_EQ(lemmas.at("running"), (Lemmas{"run", "running"}));
  EXPECT_EQ(lemmas.at("mice"), Lemmas{"mouse"});
  // Irregular forms are no forms of look-alike lemmas, and a word en_US
  // holds alone gets its lemma by WordNet's rules.
  EXPECT_EQ(lemmas.at("has"), Lemmas{"have"});
  EXPECT_EQ(lemmas.at("teeth"), Lemmas{"tooth"});
  EXPECT_EQ(lemmas.at("women"), Lemmas{"woman"});
  EXPECT_EQ(lemmas.at("cities"), Lemmas{"city"});
  const auto entries = hunspelltest::byLemma(list);
  EXPECT_EQ(entries.count("city/noun"), 1u);
  EXPECT_EQ(entries.count("go/verb"), 1u);
}

TEST(HunspellRealData, GermanUmlautPluralsAndSharpS) {
  qvx::hunspell::LemmaList list;
  if (!readLanguage("de_DE", list)) GTEST_SKIP() << "needs package hunspell-de-de";
  const auto lemmas = hunspelltest::lemmasOfForms(list);
  EXPECT_EQ(lemmas.at("H\u00E4user"), Lemmas{"Haus"});
  EXPECT_EQ(lemmas.at("F\u00FC\u00DFe"), Lemmas{"Fu\u00DF"});
  EXPECT_EQ(lemmas.at("Stra\u00DFen"), Lemmas{"Stra\u00DFe"});
  EXPECT_EQ(lemmas.at("gro\u00DFen"), Lemmas{"gro\u00DF"});
  // Compound parts such as "-haus" are no words of their own.
  EXPECT_EQ(lemmas.count("-haus"), 0u);
}

}  // namespace
