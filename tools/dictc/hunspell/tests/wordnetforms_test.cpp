// WordNet's irregular forms and detachment rules judging an expanded English lemma list.
#include <gtest/gtest.h>

#include <map>

#include "pairfiles.h"
#include "wordnetforms.h"

namespace {

using qvx::hunspell::Exceptions;
using qvx::hunspell::LemmaList;
using qvx::hunspell::WordNetLemmas;
using Lemmas = std::vector<std::string>;

// Every form's lemmas after the rules ran, against the expected ones.
void expectLemmas(const LemmaList& list, const std::map<std::string, Lemmas>& expected) {
  const auto forms = hunspelltest::lemmasOfForms(list);
  for (const auto& [form, lemmas] : expected) {
    auto found = forms.find(form);
    EXPECT_EQ(found != forms.end() ? found->second : Lemmas{}, lemmas) << form;
  }
}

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
  expectLemmas(list, {{"has", {"have"}}, {"teeth", {"tooth"}}, {"tees", {"tee"}}, {"mice", {"mouse"}},
                      {"women", {"woman"}}, {"boxes", {"box"}}, {"running", {"running"}}, {"buses", {"bus"}},
                      {"ha", {"ha"}}});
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
  expectLemmas(list, {{"replies", {"reply"}}, {"reply", {"reply"}}, {"plies", {"ply"}}, {"hoped", {"hope"}},
                      {"hoping", {"hope"}}, {"hopped", {"hop"}}, {"kept", {"keep"}}, {"baked", {"bake"}}});
}

// What en_US's affix data makes that is no inflection: derivations (only of
// on, five of f, corner of corn, writing of writ) and look-alikes (things of
// the, us of u). They leave their stem for the lemma WordNet's rules lead to,
// or stand as lemmas of their own; inflections stay (stopped, happier).
TEST(WordNetForms, AffixFormsThatAreNoInflectionLeaveTheirStem) {
  LemmaList list;
  list.entries = {
      {"on", "adv", {"on", "only"}},
      {"the", "", {"the", "thing", "things"}},
      {"thing", "noun", {"thing"}},
      {"f", "", {"f", "five"}},
      {"five", "noun", {"five", "fives"}},
      {"u", "noun", {"u", "us"}},
      {"corn", "noun", {"corn", "corner", "corns"}},
      {"corner", "noun", {"corner", "corners"}},
      {"bake", "verb", {"bake", "baked", "bakers", "bakes"}},
      {"baker", "noun", {"baker", "baker's"}},
      {"writ", "noun", {"writ", "writing", "writs"}},
      {"writing", "noun", {"writing"}},
      {"write", "verb", {"write", "writes"}},
      {"taking", "noun", {"taking", "takings"}},
      {"take", "verb", {"take", "takes"}},
      {"even", "verb", {"even", "evening", "evens"}},
      {"evening", "noun", {"evening"}},
      {"fitting", "noun", {"fitting", "fittings"}},  // an irregular form of fit, with a plural of its own
      {"stop", "verb", {"stop", "stopped", "stopping", "stops"}},
      {"happy", "adj", {"happier", "happy"}},
      {"copyleft", "", {"copyleft", "copylefts"}},  // a word WordNet lacks
  };
  const WordNetLemmas lemmas = {
      {"noun", {"thing", "five", "u", "us", "corn", "corner", "baker", "writ", "writing", "taking", "evening",
                "fitting"}},
      {"verb", {"corn", "bake", "write", "take", "even", "fit", "stop"}},
      {"adj", {"only", "happy", "even"}},
      {"adv", {"on", "only"}},
      {qvx::hunspell::usedKey("noun"), {"thing", "corner", "writing", "evening"}},
      {qvx::hunspell::usedKey("verb"), {"bake", "write", "take", "stop"}},
  };
  const Exceptions exceptions = {{"fitting", {{"fit", "verb"}}}};
  qvx::hunspell::applyInflections(list, lemmas, exceptions);
  expectLemmas(list, {{"only", {"only"}},          {"thing", {"thing"}},       {"things", {"thing"}},
                      {"five", {"five"}},          {"us", {"us"}},             {"corner", {"corner"}},
                      {"bakers", {"baker"}},       {"writing", {"write", "writing"}},
                      {"taking", {"take", "taking"}}, {"evening", {"evening"}}, {"fittings", {"fitting"}},
                      {"stopped", {"stop"}},       {"stopping", {"stop"}},     {"happier", {"happy"}},
                      {"copylefts", {"copyleft"}}});
}

}  // namespace
