// Merging a full-form lexicon into lemmas expanded from affix data.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "qvx/dictc/dictc.h"

namespace qvx::dictc {
namespace {

using Lemmas = std::vector<LemmaEntry>;

// form -> the lemmas that have it (a lemma that is a word is a form of itself).
std::map<std::string, std::set<std::string>> lemmasOfForms(const Lemmas& list) {
  std::map<std::string, std::set<std::string>> out;
  for (const LemmaEntry& e : list) {
    if (e.word) out[e.lemma].insert(e.lemma);
    for (const std::string& f : e.forms) out[f].insert(e.lemma);
  }
  return out;
}

TEST(Lexicon, TheLexiconsLemmasWinForTheFormsItKnows) {
  // Affix rules derive Zeitungen from Zeit and war from waren; the lexicon
  // knows both forms as other lemmas'.
  Lemmas expanded = {{"Zeit", "word", {"Zeiten", "Zeitungen"}},
                     {"waren", "word", {"war", "warst"}},
                     {"schön", "word", {"schöner", "schöneren"}},
                     {"Haus", "word", {"Häuser", "Hauses"}},
                     {"Wolkenkratzer", "word", {"Wolkenkratzern"}},
                     {"sei", "word", {"seit"}}};  // the affix rules make seit of sei
  Lemmas lexicon = {{"Zeit", "noun", {"Zeiten"}},
                    {"Zeitung", "noun", {"Zeitungen"}},
                    {"sein", "verb", {"war", "waren", "warst", "sei"}},
                    {"Ware", "noun", {"Waren"}},
                    {"schön", "adj", {"schöne", "schöner"}}};
  MergeCounts counts = mergeLexicon(expanded, lexicon);
  auto forms = lemmasOfForms(expanded);
  const std::map<std::string, std::set<std::string>> expected = {
      {"Zeitungen", {"Zeitung"}},
      {"Zeiten", {"Zeit"}},
      {"war", {"sein"}},
      {"warst", {"sein"}},
      {"waren", {"sein"}},  // the expanded lemma "waren" is only a form in the lexicon
      {"schöneren", {"schön"}},  // what the affix rules add joins the lexicon's lemma
      {"schöner", {"schön"}},
      {"Häuser", {"Haus"}},  // what the lexicon lacks stays
      {"Wolkenkratzern", {"Wolkenkratzer"}},
      {"sei", {"sein"}},
      {"seit", {"seit"}},  // a word of the pair whose lemma went: a lemma of its own
  };
  for (const auto& [form, lemmas] : expected) EXPECT_EQ(forms[form], lemmas) << form;
  EXPECT_EQ(counts.lexiconLemmas, 5u);
  EXPECT_EQ(counts.lemmasJoined, 2u);   // Zeit, schön
  EXPECT_EQ(counts.lemmasDropped, 2u);  // waren, sei
  EXPECT_EQ(counts.formsDropped, 5u);   // Zeiten, Zeitungen, war, warst, schöner
}

TEST(Lexicon, ALemmaMarkedNoWordIsOnlyTheBaseFormOfItsForms) {
  // The lexicon reads the spelling Macht as machen's (as capitals, MACHT is
  // mostly the verb); the noun keeps its other forms, and the pair's own
  // entry for the noun joins it without bringing its spelling back.
  std::istringstream text("machen\tverb\tmacht\tMacht\n!Macht\tnoun\tMächte\n");
  Lemmas lexicon;
  std::string error;
  ASSERT_TRUE(readLemmaList(text, lexicon, error)) << error;
  ASSERT_EQ(lexicon.size(), 2u);
  EXPECT_EQ(lexicon[1].lemma, "Macht");
  EXPECT_FALSE(lexicon[1].word);
  Lemmas expanded = {{"Macht", "word", {"Mächten"}}};
  mergeLexicon(expanded, lexicon);
  auto forms = lemmasOfForms(expanded);
  EXPECT_EQ(forms["Macht"], (std::set<std::string>{"machen"}));
  EXPECT_EQ(forms["Mächte"], (std::set<std::string>{"Macht"}));
  EXPECT_EQ(forms["Mächten"], (std::set<std::string>{"Macht"}));
  std::istringstream bare("!\tnoun\n");
  EXPECT_FALSE(readLemmaList(bare, lexicon, error));
  EXPECT_NE(error.find("line 1"), std::string::npos) << error;
}

TEST(Lexicon, AnEmptyLexiconChangesNothing) {
  Lemmas expanded = {{"walk", "verb", {"walks", "walked"}}};
  MergeCounts counts = mergeLexicon(expanded, {});
  ASSERT_EQ(expanded.size(), 1u);
  EXPECT_EQ(expanded[0].forms, (std::vector<std::string>{"walks", "walked"}));
  EXPECT_EQ(counts.formsDropped, 0u);
}

}  // namespace
}  // namespace qvx::dictc
