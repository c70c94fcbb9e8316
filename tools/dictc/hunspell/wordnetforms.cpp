// WordNet's irregular forms and detachment rules as the judge of an expanded English lemma list.
#include "wordnetforms.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <unordered_set>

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

// The endings of English inflection as the spelling data writes them:
// WordNet's rules, a doubled last letter ("*": stopped, bigger) and y
// written i (happier, studied).
constexpr Rule kSpellings[] = {
    {"noun", "s", ""},     {"noun", "ses", "s"},  {"noun", "xes", "x"},  {"noun", "zes", "z"},
    {"noun", "ches", "ch"}, {"noun", "shes", "sh"}, {"noun", "men", "man"}, {"noun", "ies", "y"},
    {"noun", "es", ""},    {"verb", "s", ""},     {"verb", "ies", "y"},  {"verb", "es", "e"},
    {"verb", "es", ""},    {"verb", "ed", "e"},   {"verb", "ed", ""},    {"verb", "d", ""},
    {"verb", "ied", "y"},  {"verb", "ing", "e"},  {"verb", "ing", ""},   {"verb", "ed", "*"},
    {"verb", "ing", "*"},  {"adj", "er", ""},     {"adj", "est", ""},    {"adj", "er", "e"},
    {"adj", "est", "e"},   {"adj", "r", ""},      {"adj", "st", ""},     {"adj", "ier", "y"},
    {"adj", "iest", "y"},  {"adj", "er", "*"},    {"adj", "est", "*"},   {"adv", "er", ""},
    {"adv", "est", ""},    {"adv", "r", ""},      {"adv", "st", ""},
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
    std::vector<std::string> strays;
    for (std::size_t i = 0; i < entries; ++i) keepInflections(list_.entries[i], strays);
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
      if (own != exceptions_.end() && !listsLemma(own->second, e.lemma) && !lemmaInUse(lemmas_, e.lemma)) {
        // What the affix rules made of the word itself (fittings of
        // fitting) keeps it as their lemma; the word is the form WordNet
        // names (fitting of fit) and no word of its own.
        if (!hasFormsOfItsOwn(e)) drop[i] = true;
        else if (listedLemmaHeld(own->second)) e.forms.erase(std::lower_bound(e.forms.begin(), e.forms.end(), e.lemma));
      } else if (!drop[i] && detach(e)) {
        drop[i] = true;
      } else {
        addVerbReading(e);
      }
    }
    rehome(strays, drop);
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
    // Every reading counts: does is a form of doe and of do.
    const auto bases = basesOf(w);
    for (const auto& [base, category] : bases) {
      for (const std::string& f : e.forms) addForm(base, category, f);
      addForm(base, category, w);
    }
    return !bases.empty();
  }

  // A lemma of WordNet's of its own that a verb rule also leads to a verb
  // in use is a form of that verb too: taking of take, writing of write.
  void addVerbReading(const LemmaEntry& e) {
    const std::string& w = e.lemma;
    if (w.empty() || !std::islower(static_cast<unsigned char>(w[0])) || exceptions_.count(w)) return;
    for (const auto& [base, category] : basesOf(w))
      if (category == "verb" && isKnown(usedKey("verb"), base)) addForm(base, category, w);
  }

  // Whether one of the lemmas WordNet names for a form is in the list.
  bool listedLemmaHeld(const Exceptions::mapped_type& pairs) const {
    return std::any_of(pairs.begin(), pairs.end(), [&](const auto& p) { return byLemma_.count(p.first) != 0; });
  }

  // Whether the entry inflects the word itself (fittings of fitting, rungs
  // of rung), beyond its possessive.
  bool hasFormsOfItsOwn(const LemmaEntry& e) const {
    for (const std::string& f : e.forms)
      if (f.compare(0, e.lemma.size(), e.lemma) == 0 && isInflection(f, e.lemma)) return true;
    return false;
  }

  bool isKnown(const std::string& category, const std::string& word) const {
    auto words = lemmas_.find(category);
    return words != lemmas_.end() && words->second.count(word) != 0;
  }

  bool knownAtAll(const std::string& word) const {
    for (const char* category : {"noun", "verb", "adj", "adv"})
      if (isKnown(category, word)) return true;
    return false;
  }

  // WordNet's reading of a word through a detachment rule: the lemma the
  // rule leads to must be one of WordNet's of the rule's category, and no
  // lemma of one or two letters (us is no plural of u, is none of i).
  // A comparison in -er or -est of a word that WordNet uses as a noun or a
  // verb (number, offer, corner) is none, nor is a reading that leads a
  // word in use to a lemma that is not (evening of even).
  bool readsAs(const std::string& word, const Rule& r, const std::string& base) const {
    return base.size() >= 2 && isKnown(r.category, base) && !standsApart(word, r, base);
  }

  // A word WordNet uses as a noun or a verb is no comparison in -er or
  // -est (number, offer, corner), nor a form of a lemma not in use in the
  // rule's category (evening is no form of even).
  bool standsApart(const std::string& word, const Rule& r, const std::string& base) const {
    const std::string_view category = r.category;
    const bool comparison = category != "noun" && category != "verb";
    for (const char* used : {"noun", "verb"})
      if (isKnown(usedKey(used), word) && (comparison || !isKnown(usedKey(r.category), base))) return true;
    return false;
  }

  // The (lemma, category) pairs WordNet's rules lead the word to.
  std::vector<std::pair<std::string, std::string>> basesOf(const std::string& word) const {
    std::vector<std::pair<std::string, std::string>> bases;
    for (const Rule& r : kRules) {
      const std::string ending = r.ending;
      if (word.size() <= ending.size() || word.compare(word.size() - ending.size(), ending.size(), ending) != 0)
        continue;
      std::string base = word.substr(0, word.size() - ending.size()) + r.replacement;
      if (!readsAs(word, r, base)) continue;
      if (std::none_of(bases.begin(), bases.end(), [&](const auto& b) { return b.first == base; }))
        bases.emplace_back(base, r.category);
    }
    return bases;
  }

  // Whether an affix rule's suffixed form is an inflection of the lemma:
  // one of WordNet's detachment rules (with a doubled last letter, or y for
  // i, as English spells them) leads back to the lemma, in a category
  // WordNet knows the lemma in; a lemma WordNet lacks is taken at the
  // spelling data's word. Derivations (only of on, path of pa, five of f,
  // government of govern) are not: the affix data of en_US makes them.
  bool isInflection(const std::string& form, const std::string& lemma) const {
    if (lemma.size() < 2) return false;
    std::string small = lemma;
    for (char& c : small) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string word = form;
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const bool known = knownAtAll(small);
    for (const Rule& r : kSpellings) {
      const std::string ending = r.ending;
      if (word.size() <= ending.size() || word.compare(word.size() - ending.size(), ending.size(), ending) != 0)
        continue;
      std::string base = word.substr(0, word.size() - ending.size());
      const bool doubled = std::string_view(r.replacement) == "*";
      if (doubled) {
        if (base.size() < 2 || base.back() != base[base.size() - 2]) continue;
        base.pop_back();
      } else {
        base += r.replacement;
      }
      if (base != small) continue;
      // A lemma WordNet lacks (a name, a word of the trade, "the") is taken
      // at the spelling data's word, unless the form is one of WordNet's
      // lemmas (thing is no form of the, yes none of ye).
      if (!known) return !knownAtAll(word);
      if (isKnown(r.category, small) && !standsApart(word, r, small)) return true;
    }
    return false;
  }

  // Takes the suffixed forms that are no inflection off the entry; they go
  // to `strays`, to be placed by WordNet's rules.
  void keepInflections(LemmaEntry& e, std::vector<std::string>& strays) {
    const std::string& w = e.lemma;
    if (w.size() < 1) return;
    const std::string stem = w.substr(0, w.size() - 1);
    auto judged = [&](const std::string& f) {
      if (f == w || f == w + "'s" || f == w + "'" || exceptions_.count(f)) return false;
      if (f.compare(0, stem.size(), stem) != 0) return false;  // a prefixed form
      if (isInflection(f, w)) return false;
      strays.push_back(f);
      return true;
    };
    const std::size_t before = e.forms.size();
    e.forms.erase(std::remove_if(e.forms.begin(), e.forms.end(), judged), e.forms.end());
    changed_ += before - e.forms.size();
  }

  // A form taken off its lemma and given by no other entry: a form of the
  // lemmas WordNet's rules lead it to (things of thing, bakers of baker),
  // else a lemma of its own (only, hers).
  void rehome(const std::vector<std::string>& strays, const std::vector<bool>& drop) {
    std::unordered_set<std::string> given;
    for (std::size_t i = 0; i < list_.entries.size(); ++i)
      if (!drop[i]) given.insert(list_.entries[i].forms.begin(), list_.entries[i].forms.end());
    for (const LemmaEntry& e : added_) given.insert(e.forms.begin(), e.forms.end());
    for (const std::string& f : strays) {
      if (!given.insert(f).second) continue;
      std::string small = f;
      for (char& c : small) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      const bool capital = small != f;
      const auto bases = capital ? std::vector<std::pair<std::string, std::string>>{} : basesOf(f);
      for (const auto& [base, category] : bases) addForm(base, category, f);
      if (!bases.empty()) continue;
      std::string category;
      for (const char* c : {"noun", "verb", "adj", "adv"})
        if (category.empty() && isKnown(c, small)) category = c;
      addForm(f, capital && category.empty() ? "noun" : category, f);
    }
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
