// dictc's Hunspell front end: expands a pair into lemma entries whose forms fill slots 2 on.
#include "hunspellinput.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <unordered_set>

#include "qvx/hunspell/lemmas.h"

namespace qvx::dictc {
namespace {

// A lemma the data names no category for still needs a row of the
// category table; its type is 0 like every category but nouns and verbs.
constexpr const char* kNoCategory = "word";

std::string nameOf(const std::string& base) {
  const std::size_t slash = base.rfind('/');
  return slash == std::string::npos ? base : base.substr(slash + 1);
}

// The compound-only forms that a lemma also spells as a word of its own:
// the data lists many nouns twice, as the word and as a small-letter twin
// for inside compounds whose forms include the capitalised spelling
// ("Flugzeug" beside "flugzeug").
std::unordered_set<std::string> plainSpellings(const std::vector<hunspell::LemmaEntry>& entries,
                                               const std::vector<LemmaEntry>& lemmas) {
  std::unordered_set<std::string> wanted, plain;
  for (const hunspell::LemmaEntry& e : entries) wanted.insert(e.forms.begin(), e.forms.end());
  auto note = [&](const std::string& form) {
    if (wanted.count(form)) plain.insert(form);
  };
  for (const LemmaEntry& l : lemmas) {
    note(l.lemma);
    for (const std::string& form : l.forms) note(form);
  }
  return plain;
}

// The forms the pair gives only inside compounds ("Arbeits" of
// "Arbeitszimmer") become words of their stem's lemma, after the lexicon
// has merged (it knows no such forms), flagged so that decomposition takes
// them as first and middle parts and nothing takes them as words of their
// own. A form that is a word of its own stays one. Answers the number of
// forms.
std::size_t addCompoundOnlyForms(std::vector<hunspell::LemmaEntry>& entries, std::vector<LemmaEntry>& lemmas,
                                 std::map<std::string, uint16_t>& flags) {
  const std::unordered_set<std::string> plain = plainSpellings(entries, lemmas);
  std::map<std::pair<std::string, std::string>, std::size_t> at;
  for (std::size_t i = 0; i < lemmas.size(); ++i) at.emplace(std::pair{lemmas[i].lemma, lemmas[i].category}, i);
  std::size_t count = 0;
  for (hunspell::LemmaEntry& e : entries) {
    std::string category = e.category.empty() ? kNoCategory : std::move(e.category);
    const auto [it, added] = at.try_emplace(std::pair{e.lemma, category}, lemmas.size());
    if (added) lemmas.push_back(LemmaEntry{e.lemma, std::move(category), {}});
    LemmaEntry& lemma = lemmas[it->second];
    for (std::string& form : e.forms) {
      if (plain.count(form)) continue;
      flags[form] = kCompoundOnly | kCompoundBegin | kCompoundMiddle;
      ++count;
      if (form != lemma.lemma && std::find(lemma.forms.begin(), lemma.forms.end(), form) == lemma.forms.end())
        lemma.forms.push_back(std::move(form));
    }
  }
  return count;
}

}  // namespace

bool readHunspellSource(const HunspellSource& source, std::vector<LemmaEntry>& lemmas, std::string& error) {
  const std::string language = nameOf(source.base);
  hunspell::LemmaList list;
  try {
    list = hunspell::readHunspell(source.base + ".aff", source.base + ".dic");
  } catch (const std::exception& e) {  // InputError names the file and line
    error = e.what();
    return false;
  }
  if (!source.wordnet.empty()) {
    const hunspell::WordNetCounts wn = hunspell::addWordNet(list, source.wordnet);
    if (wn.found)
      std::cout << language << ": WordNet: " << wn.categoriesSet << " categories, " << wn.irregularForms
                << " irregular forms added, " << wn.irregularWithoutLemma << " without their lemma\n";
    else
      std::cout << language << ": WordNet: no data in " << source.wordnet << " (package wordnet-base)\n";
  }
  hunspell::writeCounts(std::cout, language, list.counts);
  if (source.compoundFlags) {
    for (const std::string& part : list.compoundParts)
      (*source.compoundFlags)[part] = kCompoundBegin | kCompoundMiddle | kCompoundEnd;
    std::cout << language << ": " << list.compoundParts.size() << " compound parts\n";
  }
  lemmas.clear();
  lemmas.reserve(list.entries.size());
  std::vector<LemmaEntry> lexicon;
  if (!source.lexicon.empty()) {
    std::ifstream in(source.lexicon);
    if (!in) return error = source.lexicon + ": cannot read the file", false;
    if (!readLemmaList(in, lexicon, error)) return error = source.lexicon + ": " + error, false;
  }
  for (hunspell::LemmaEntry& e : list.entries) {
    // WordNet's judgement leaves a lemma out of its own forms where the word
    // is only another lemma's form; the pair's own stems stay words.
    const bool word = source.wordnet.empty() || std::find(e.forms.begin(), e.forms.end(), e.lemma) != e.forms.end();
    LemmaEntry out{std::move(e.lemma), e.category.empty() ? kNoCategory : std::move(e.category), {}, word};
    // Slot 1 is the lemma itself; every other form gets a slot of its own.
    for (std::string& form : e.forms)
      if (form != out.lemma) out.forms.push_back(std::move(form));
    lemmas.push_back(std::move(out));
  }
  if (!source.lexicon.empty()) {
    const MergeCounts m = mergeLexicon(lemmas, std::move(lexicon));
    std::cout << language << ": lexicon: " << m.lexiconLemmas << " lemmas, " << m.formsDropped
              << " expanded forms it knows, " << m.lemmasJoined << " lemmas joined, " << m.lemmasDropped
              << " lemmas that are its forms\n";
  }
  if (source.compoundFlags) {
    const std::size_t written = addCompoundOnlyForms(list.compoundOnlyEntries, lemmas, *source.compoundFlags);
    std::cout << language << ": " << written << " forms only inside compounds\n";
  }
  return true;
}

}  // namespace qvx::dictc
