// WordNet's irregular forms and detachment rules judging an expanded English lemma list.
#include <gtest/gtest.h>

#include "pairfiles.h"
#include "wordnetforms.h"

namespace {

using qvx::hunspell::Exceptions;
using qvx::hunspell::LemmaList;
using qvx::hunspell::WordNetLemmas;
using Lemmas = std::vector<std::string>;

TEST(WordNetForms, OnlyInflectionsKeepTheirBaseForms) {
  LemmaList list;
  list.entries = {
      {"ha", "noun", {"ha", "has"}},          // affix rules: has of ha
      {"have", "verb", {"had", "has", "have"}},
      {"tee", "noun", {"tee", "tees", "teeth"}},
      {"tooth", "noun", {"teeth", "tooth"}},
      {"mice", "", {"mice"}},                 // a form that stands alone
      {"mouse", "noun", {"mice", "mouse"}},
      {"women", "", {"women"}},               // WordNet has no lemma "women"
      {"woman", "noun", {"woman"}},
      {"boxes", "", {"boxes"}},               // detached to a lemma the list lacks
      {"running", "noun", {"running"}},       // a lemma of WordNet's: stays
      {"bus", "noun", {"bus", "buses"}},
  };
  const WordNetLemmas lemmas = {{"noun", {"ha", "tee", "tooth", "mouse", "woman", "box", "running", "bus"}},
                                {"verb", {"have", "run"}}};
  const Exceptions exceptions = {{"has", {{"have", "verb"}}},
                                 {"teeth", {{"tooth", "noun"}}},
                                 {"mice", {{"mouse", "noun"}}},
                                 {"running", {{"run", "verb"}}}};
  qvx::hunspell::applyInflections(list, lemmas, exceptions);
  const auto forms = hunspelltest::lemmasOfForms(list);
  EXPECT_EQ(forms.at("has"), Lemmas{"have"});
  EXPECT_EQ(forms.at("teeth"), Lemmas{"tooth"});
  EXPECT_EQ(forms.at("tees"), Lemmas{"tee"});
  EXPECT_EQ(forms.at("mice"), Lemmas{"mouse"});
  EXPECT_EQ(forms.at("women"), Lemmas{"woman"});
  EXPECT_EQ(forms.at("boxes"), Lemmas{"box"});
  EXPECT_EQ(forms.at("running"), Lemmas{"running"});
  EXPECT_EQ(forms.at("buses"), Lemmas{"bus"});
  EXPECT_EQ(forms.at("ha"), Lemmas{"ha"});
}

}  // namespace
