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

// What affix rules make that is no inflection: prefixed forms (replies of
// ply), undoubled forms beside doubled ones (hoped of hop), participles that
// WordNet lists only as adjectives standing as lemmas (kept, baked).
TEST(WordNetForms, DerivationsGoToTheirOwnLemmas) {
  LemmaList list;
  list.entries = {
      {"ply", "verb", {"plied", "plies", "ply", "replied", "replies", "reply"}},
      {"hop", "verb", {"hop", "hoped", "hoping", "hopped", "hopping", "hops"}},
      {"hope", "noun", {"hope", "hopes"}},
      {"keep", "verb", {"keep", "keeps", "kept"}},  // as WordNet's exception list gave it
      {"kept", "", {"kept"}},
      {"baked", "", {"baked"}},
      {"bake", "verb", {"bake", "bakes"}},
  };
  const WordNetLemmas lemmas = {{"verb", {"ply", "reply", "hop", "hope", "keep", "bake"}},
                                {"noun", {"hope", "reply"}},
                                {"adj", {"kept", "baked"}}};
  const Exceptions exceptions = {{"kept", {{"keep", "verb"}}}};
  qvx::hunspell::applyInflections(list, lemmas, exceptions);
  const auto forms = hunspelltest::lemmasOfForms(list);
  EXPECT_EQ(forms.at("replies"), Lemmas{"reply"});
  EXPECT_EQ(forms.at("reply"), Lemmas{"reply"});
  EXPECT_EQ(forms.at("plies"), Lemmas{"ply"});
  EXPECT_EQ(forms.at("hoped"), Lemmas{"hope"});
  EXPECT_EQ(forms.at("hoping"), Lemmas{"hope"});
  EXPECT_EQ(forms.at("hopped"), Lemmas{"hop"});
  EXPECT_EQ(forms.at("kept"), Lemmas{"keep"});
  EXPECT_EQ(forms.at("baked"), Lemmas{"bake"});
}

}  // namespace
