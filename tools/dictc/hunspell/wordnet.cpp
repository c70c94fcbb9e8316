// WordNet's English data on a lemma list: categories from its index files, irregular forms from its exception lists.
#include <algorithm>
#include <cctype>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "qvx/hunspell/lemmas.h"
#include "textfile.h"
#include "wordnetforms.h"
#include "qvx/path.h"

namespace qvx::hunspell {

namespace {

// WordNet's file suffixes and the category names we give them, in the order
// that settles a tie.
struct PartOfSpeech {
  const char* file;
  const char* category;
};
constexpr PartOfSpeech kParts[] = {{"noun", "noun"}, {"verb", "verb"}, {"adj", "adj"}, {"adv", "adv"}};

struct Usage {
  unsigned long tagged = 0;  // senses seen in the tagged corpus
  unsigned long senses = 0;
  const char* category = nullptr;
};

bool fileExists(const std::string& path) { return std::ifstream(path).good(); }

// index.<pos>: lemma pos synset_cnt p_cnt ptr... sense_cnt tagsense_cnt offset...
// Licence lines begin with a blank; multi-word lemmas (with "_") are left out.
void readIndex(const std::string& path, const char* category, std::unordered_map<std::string, Usage>& best,
               WordNetLemmas& all) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == ' ') continue;
    const auto fields = splitFields(line);
    if (fields.size() < 4 || fields[0].find('_') != std::string_view::npos) continue;
    all[category].insert(std::string(fields[0]));
    const unsigned long pointers = std::strtoul(std::string(fields[3]).c_str(), nullptr, 10);
    if (fields.size() < 6 + pointers) continue;
    Usage usage{std::strtoul(std::string(fields[5 + pointers]).c_str(), nullptr, 10),
                std::strtoul(std::string(fields[2]).c_str(), nullptr, 10), category};
    if (usage.tagged > 0 && (std::string_view(category) == "noun" || std::string_view(category) == "verb"))
      all[kUsedWords].insert(std::string(fields[0]));
    if (usage.tagged > 0) all[usedKey(category)].insert(std::string(fields[0]));
    Usage& known = best[std::string(fields[0])];
    if (known.category == nullptr || usage.tagged > known.tagged ||
        (usage.tagged == known.tagged && usage.senses > known.senses))
      known = usage;
  }
}

// The category WordNet uses a lemma most in; a capitalised lemma it lacks
// (WordNet writes names in small letters) is a name: a noun, so that its
// possessive finds it.
const char* categoryOf(const std::string& lemma, const std::unordered_map<std::string, Usage>& best) {
  auto found = best.find(lemma);
  if (found != best.end()) return found->second.category;
  if (lemma.empty() || !std::isupper(static_cast<unsigned char>(lemma[0]))) return nullptr;
  std::string small = lemma;
  for (char& c : small) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  found = best.find(small);
  return found != best.end() ? found->second.category : "noun";
}

class IrregularForms {
 public:
  IrregularForms(LemmaList& list, WordNetCounts& counts, const WordNetLemmas& all)
      : list_(list), counts_(counts), all_(all) {
    for (std::size_t i = 0; i < list.entries.size(); ++i) byLemma_[list.entries[i].lemma].push_back(i);
  }

  // <pos>.exc: form lemma... (one line per irregular form).
  void read(const std::string& path, const char* category) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
      const auto fields = splitFields(line);
      if (fields.size() < 2 || fields[0].find('_') != std::string_view::npos) continue;
      for (std::size_t k = 1; k < fields.size(); ++k) add(std::string(fields[0]), std::string(fields[k]), category);
    }
  }

  const Exceptions& exceptions() const { return exceptions_; }

  // A form WordNet names as its only lemma ("his his") is one, known to its
  // index or not: else the rules that judge the list would take it from the
  // lemma the affix rules gave it (his of hi) and leave it with none.
  void addOwnLemmas() {
    for (const auto& entry : exceptions_) {
      const std::string& form = entry.first;
      const auto& pairs = entry.second;
      if (byLemma_.count(form) ||
          std::any_of(pairs.begin(), pairs.end(), [&](const auto& p) { return p.first != form; }))
        continue;
      list_.entries.push_back({form, pairs.front().second, {form}});
      byLemma_[form].push_back(list_.entries.size() - 1);
    }
  }

 private:
  bool wordNetKnows(const std::string& lemma, const char* category) const {
    auto words = all_.find(category);
    return words != all_.end() && words->second.count(lemma);
  }

  void add(const std::string& form, const std::string& lemma, const char* category) {
    // The lemma and an ending, in a word used as a noun or a verb, is no
    // comparison (offer of off): a word of its own.
    const std::string_view kind = category;
    if ((kind == "adj" || kind == "adv") && form != lemma && form.compare(0, lemma.size(), lemma) == 0 &&
        (wordNetKnows(form, usedKey("noun").c_str()) || wordNetKnows(form, usedKey("verb").c_str())))
      return;
    exceptions_[form].emplace_back(lemma, category);
    auto found = byLemma_.find(lemma);
    if (found == byLemma_.end() && wordNetKnows(lemma, category)) {
      // A lemma the spelling data lacks but WordNet has (woman of women).
      list_.entries.push_back({lemma, category, {lemma}});
      found = byLemma_.emplace(lemma, std::vector<std::size_t>{list_.entries.size() - 1}).first;
    }
    if (found == byLemma_.end()) {
      ++counts_.irregularWithoutLemma;
      return;
    }
    std::size_t pick = found->second.front();
    for (const std::size_t i : found->second)
      if (list_.entries[i].category == category) pick = i;
    std::vector<std::string>& forms = list_.entries[pick].forms;
    const auto at = std::lower_bound(forms.begin(), forms.end(), form);
    if (at != forms.end() && *at == form) return;
    forms.insert(at, form);
    ++counts_.irregularForms;
    ++list_.counts.forms;
  }

  LemmaList& list_;
  WordNetCounts& counts_;
  const WordNetLemmas& all_;
  Exceptions exceptions_;
  std::unordered_map<std::string, std::vector<std::size_t>> byLemma_;
};

}  // namespace

WordNetCounts addWordNet(LemmaList& list, const std::string& dir) {
  WordNetCounts counts;
  if (!fileExists(dir + "/index.noun") || !fileExists(dir + "/verb.exc")) return counts;
  counts.found = true;
  std::unordered_map<std::string, Usage> best;
  WordNetLemmas all;
  for (const PartOfSpeech& part : kParts) readIndex(dir + "/index." + part.file, part.category, best, all);
  for (LemmaEntry& entry : list.entries) {
    if (!entry.category.empty()) continue;
    const char* category = categoryOf(entry.lemma, best);
    if (category == nullptr) continue;
    entry.category = category;
    ++counts.categoriesSet;
  }
  IrregularForms irregular(list, counts, all);
  for (const PartOfSpeech& part : kParts) irregular.read(qvx::joinPath(dir, std::string(part.file) + ".exc"), part.category);
  irregular.addOwnLemmas();
  counts.inflectionsChanged = applyInflections(list, all, irregular.exceptions());
  return counts;
}

}  // namespace qvx::hunspell
