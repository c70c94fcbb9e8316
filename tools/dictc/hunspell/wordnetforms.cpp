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

// WordNet knows the word as a noun or a verb: a participle it lists only as
// an adjective (kept, built, mixed) is no lemma of its own here.
bool knownBeyondAdjective(const WordNetLemmas& lemmas, const std::string& word) {
  for (const char* category : {"noun", "verb"}) {
    auto words = lemmas.find(category);
    if (words != lemmas.end() && words->second.count(word)) return true;
  }
  return false;
}

// An irregular form that stands as a lemma too keeps that only as a word in
// use: WordNet's nouns such as "ate" or "sung" are names no text means by it.
bool lemmaInUse(const WordNetLemmas& lemmas, const std::string& word) {
  if (!knownBeyondAdjective(lemmas, word)) return false;
  auto used = lemmas.find(kUsedWords);
  return used == lemmas.end() || used->second.count(word);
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
    const std::size_t entries = list_.entries.size();
    for (std::size_t i = 0; i < entries; ++i) regroupPrefixed(i);
    for (std::size_t i = 0; i < entries; ++i) undoubled(i);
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
      if (own != exceptions_.end() && !listsLemma(own->second, e.lemma) && !lemmaInUse(lemmas_, e.lemma))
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
  // Forms an affix rule made with a prefix (replies, read of ply, ad) are
  // forms of the prefixed lemma (reply, read), not of the bare one.
  void regroupPrefixed(std::size_t i) {
    const std::string lemma = list_.entries[i].lemma;
    const std::string category = list_.entries[i].category;
    if (lemma.size() < 2) return;
    const std::string stem = lemma.substr(0, lemma.size() - 1);
    std::vector<std::string> forms = list_.entries[i].forms;
    std::vector<std::string> keep;
    std::vector<std::pair<std::string, std::string>> moved;  // (lemma, form)
    for (const std::string& f : forms) {
      if (f == lemma || f.compare(0, stem.size(), stem) == 0 || exceptions_.count(f)) {
        keep.push_back(f);
        continue;
      }
      bool found = false;
      for (std::size_t k = 1; k < f.size() && !found; ++k) {
        const std::string rest = f.substr(k);
        if (rest != lemma && !std::binary_search(forms.begin(), forms.end(), rest)) continue;
        moved.emplace_back(f.substr(0, k) + lemma, f);
        found = true;
      }
      if (!found) keep.push_back(f);
    }
    if (moved.empty()) return;
    list_.entries[i].forms = keep;
    for (const auto& [newLemma, form] : moved) addForm(newLemma, category, form);
    changed_ += moved.size();
  }

  // A stem that doubles its last consonant (hop: hopped, hopping) does not
  // also make the undoubled forms: hoped and hoping are hope's.
  void undoubled(std::size_t i) {
    LemmaEntry& e = list_.entries[i];
    const std::string& w = e.lemma;
    if (w.size() < 2) return;
    std::vector<std::string> wrong;
    for (const char* ending : {"ed", "ing"}) {
      const std::string doubled = w + w.back() + ending, plain = w + ending;
      if (std::binary_search(e.forms.begin(), e.forms.end(), doubled) &&
          std::binary_search(e.forms.begin(), e.forms.end(), plain))
        wrong.push_back(plain);
    }
    if (wrong.empty()) return;
    for (const std::string& f : wrong)
      e.forms.erase(std::lower_bound(e.forms.begin(), e.forms.end(), f));
    auto verbs = lemmas_.find("verb");
    const std::string withE = w + "e";
    for (const std::string& f : wrong)
      if (verbs != lemmas_.end() && verbs->second.count(withE)) addForm(withE, "verb", f);
    changed_ += wrong.size();
  }

  // A word that stands as a lemma of its own though WordNet has no such
  // lemma, and that a detachment rule leads to one WordNet has: a form of it.
  bool detach(const LemmaEntry& e) {
    const std::string& w = e.lemma;
    if (w.empty() || !std::islower(static_cast<unsigned char>(w[0])) || knownBeyondAdjective(lemmas_, w))
      return false;
    // Only a word that stands alone (its possessive and prefixed forms
    // aside) is taken apart.
    for (const std::string& f : e.forms)
      if (f.size() < w.size() || f.compare(f.size() - w.size(), w.size(), w) != 0) {
        if (f != w + "'s" && f != w + "'") return false;
      }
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
