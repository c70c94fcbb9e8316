// WordNet's irregular forms and detachment rules as the judge of an expanded English lemma list.
#include "wordnetforms.h"

#include <algorithm>
#include <cctype>

namespace qvx::hunspell {
namespace {

// WordNet's detachment rules: an ending and what replaces it, by category.
struct Rule {
  const char* category;
  const char* ending;
  const char* replacement;
};
constexpr Rule kRules[] = {
    {"noun", "s", ""},    {"noun", "ses", "s"}, {"noun", "xes", "x"}, {"noun", "zes", "z"},
    {"noun", "ches", "ch"}, {"noun", "shes", "sh"}, {"noun", "men", "man"}, {"noun", "ies", "y"},
    {"verb", "s", ""},    {"verb", "ies", "y"}, {"verb", "es", "e"},  {"verb", "es", ""},
    {"verb", "ed", "e"},  {"verb", "ed", ""},   {"verb", "ing", "e"}, {"verb", "ing", ""},
    {"adj", "er", ""},    {"adj", "est", ""},   {"adj", "er", "e"},   {"adj", "est", "e"},
};

bool knownTo(const WordNetLemmas& lemmas, const std::string& word) {
  for (const auto& [category, words] : lemmas)
    if (words.count(word)) return true;
  return false;
}

bool listsLemma(const Exceptions::mapped_type& pairs, const std::string& lemma) {
  return std::any_of(pairs.begin(), pairs.end(), [&](const auto& p) { return p.first == lemma; });
}

class Inflections {
 public:
  Inflections(LemmaList& list, const WordNetLemmas& lemmas, const Exceptions& exceptions)
      : list_(list), lemmas_(lemmas), exceptions_(exceptions) {
    for (std::size_t i = 0; i < list.entries.size(); ++i) byLemma_[list.entries[i].lemma].push_back(i);
  }

  std::size_t run() {
    std::vector<bool> drop(list_.entries.size(), false);
    for (std::size_t i = 0; i < list_.entries.size(); ++i) {
      LemmaEntry& e = list_.entries[i];
      auto& forms = e.forms;
      const std::size_t before = forms.size();
      forms.erase(std::remove_if(forms.begin(), forms.end(), [&](const std::string& f) {
                    auto x = exceptions_.find(f);
                    return x != exceptions_.end() && !listsLemma(x->second, e.lemma) && f != e.lemma;
                  }),
                  forms.end());
      changed_ += before - forms.size();
      auto own = exceptions_.find(e.lemma);
      if (own != exceptions_.end() && !listsLemma(own->second, e.lemma) && !knownTo(lemmas_, e.lemma))
        drop[i] = true;
      else if (!drop[i] && detach(e))
        drop[i] = true;
    }
    std::vector<LemmaEntry> kept;
    for (std::size_t i = 0; i < list_.entries.size(); ++i)
      if (!drop[i]) kept.push_back(std::move(list_.entries[i]));
      else ++changed_;
    for (LemmaEntry& e : added_) kept.push_back(std::move(e));
    list_.entries = std::move(kept);
    return changed_;
  }

 private:
  // A word that stands as a lemma of its own though WordNet has no such
  // lemma, and that a detachment rule leads to one WordNet has: a form of it.
  bool detach(const LemmaEntry& e) {
    const std::string& w = e.lemma;
    if (w.empty() || !std::islower(static_cast<unsigned char>(w[0])) || knownTo(lemmas_, w)) return false;
    // Only a word that stands alone (its possessive aside) is taken apart.
    for (const std::string& f : e.forms)
      if (f != w && f != w + "'s" && f != w + "'") return false;
    if (exceptions_.count(w)) return false;
    for (const Rule& r : kRules) {
      const std::string ending = r.ending;
      if (w.size() <= ending.size() || w.compare(w.size() - ending.size(), ending.size(), ending) != 0) continue;
      std::string base = w.substr(0, w.size() - ending.size()) + r.replacement;
      auto words = lemmas_.find(r.category);
      if (words == lemmas_.end() || !words->second.count(base)) continue;
      for (const std::string& f : e.forms) addForm(base, r.category, f);
      addForm(base, r.category, w);
      return true;
    }
    return false;
  }

  static void insertSorted(std::vector<std::string>& forms, const std::string& form) {
    auto at = std::lower_bound(forms.begin(), forms.end(), form);
    if (at == forms.end() || *at != form) forms.insert(at, form);
  }

  void addForm(const std::string& lemma, const std::string& category, const std::string& form) {
    if (auto added = addedAt_.find(lemma); added != addedAt_.end()) {
      insertSorted(added_[added->second].forms, form);
      return;
    }
    if (auto found = byLemma_.find(lemma); found != byLemma_.end()) {
      std::size_t pick = found->second.front();
      for (std::size_t i : found->second)
        if (list_.entries[i].category == category) pick = i;
      insertSorted(list_.entries[pick].forms, form);
      return;
    }
    added_.push_back({lemma, category, {}});
    insertSorted(added_.back().forms, lemma);
    insertSorted(added_.back().forms, form);
    addedAt_[lemma] = added_.size() - 1;
  }

  LemmaList& list_;
  const WordNetLemmas& lemmas_;
  const Exceptions& exceptions_;
  std::unordered_map<std::string, std::vector<std::size_t>> byLemma_;
  std::unordered_map<std::string, std::size_t> addedAt_;
  std::vector<LemmaEntry> added_;
  std::size_t changed_ = 0;
};

}  // namespace

std::size_t applyInflections(LemmaList& list, const WordNetLemmas& lemmas, const Exceptions& exceptions) {
  return Inflections(list, lemmas, exceptions).run();
}

}  // namespace qvx::hunspell
