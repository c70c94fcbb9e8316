// Merging a full-form lexicon into lemmas expanded from affix data: the lexicon's word wins.
#include <unordered_map>
#include <unordered_set>

#include "qvx/dictc/dictc.h"

namespace qvx::dictc {

MergeCounts mergeLexicon(std::vector<LemmaEntry>& expanded, std::vector<LemmaEntry> lexicon) {
  MergeCounts counts;
  std::unordered_set<std::string> known;  // every form and lemma of the lexicon
  std::unordered_map<std::string, size_t> lemmaAt;
  for (size_t i = 0; i < lexicon.size(); ++i) {
    known.insert(lexicon[i].lemma);
    lemmaAt.emplace(lexicon[i].lemma, i);
    for (const std::string& slot : lexicon[i].forms) known.insert(slot);
  }
  std::vector<LemmaEntry> kept;
  for (LemmaEntry& e : expanded) {
    // A form the lexicon knows has the lexicon's lemmas only: the affix
    // rules would also derive it from look-alike stems (Zeitungen from Zeit).
    std::vector<std::string> forms;
    for (std::string& f : e.forms)
      if (!known.count(f)) forms.push_back(std::move(f));
      else ++counts.formsDropped;
    auto same = lemmaAt.find(e.lemma);
    if (same != lemmaAt.end()) {
      // The lexicon's lemma keeps what the affix rules add (comparatives).
      for (std::string& f : forms) lexicon[same->second].forms.push_back(std::move(f));
      ++counts.lemmasJoined;
    } else if (known.count(e.lemma)) {
      // Its lemma is an inflected form of another word (waren of sein); the
      // forms the lexicon does not know still are words the pair accepts
      // (seit, which the affix rules make of sei): each a lemma of its own.
      ++counts.lemmasDropped;
      for (std::string& f : forms) kept.push_back(LemmaEntry{std::move(f), e.category, {}});
    } else {
      e.forms = std::move(forms);
      kept.push_back(std::move(e));
    }
  }
  counts.lexiconLemmas = lexicon.size();
  for (LemmaEntry& e : lexicon) kept.push_back(std::move(e));
  expanded = std::move(kept);
  return counts;
}

}  // namespace qvx::dictc
