// Lemma lists from Hunspell data: every stem with the surface forms its affix rules give it.
#pragma once
#include <cstddef>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace qvx::hunspell {

// One lemma and the words that are forms of it, all UTF-8. `forms` is sorted
// and free of repeats; it holds the lemma itself when the lemma is a word of
// its own (a stem marked as needing an affix is not). `category` is the word
// category ("noun", "verb", "adj", "adv", or a dictionary's own po: value),
// empty when nothing names one.
struct LemmaEntry {
  std::string lemma;
  std::string category;
  std::vector<std::string> forms;
};

// What a pair held and what its expansion gave.
struct Counts {
  std::size_t stems = 0;              // word lines of the .dic file
  std::size_t stemClasses = 0;        // distinct flag sets among the stems
  std::size_t affixClasses = 0;       // PFX/SFX classes
  std::size_t affixRules = 0;         // PFX/SFX rule lines
  std::size_t distinctEndings = 0;    // distinct texts that suffix rules add
  std::size_t forms = 0;              // surface forms over all lemmas
  std::size_t lemmas = 0;             // entries with at least one form
  std::size_t compoundOnlyForms = 0;  // left out: only valid inside compounds
  std::size_t forbiddenForms = 0;     // left out: forms of forbidden words (from any stem)
  std::size_t ignoredLines = 0;       // .aff lines of directives without effect on forms
  std::map<std::string, std::size_t> ignoredByDirective;
};

struct LemmaList {
  std::vector<LemmaEntry> entries;
  Counts counts;
  // Forms the pair gives only inside compounds (an affix or stem marked so,
  // or a hyphen at an end), without their hyphens: sorted, no repeats.
  std::vector<std::string> compoundParts;
  // Those of the parts that are no word in any case ("Arbeits", "Zeitungs":
  // linking forms), under the lemma and category of the stem that gave
  // them, in the order of the stems; `forms` sorted, no repeats.
  std::vector<LemmaEntry> compoundOnlyEntries;
};

// Bad .aff/.dic input: the file, the line (1-based; 0 when the whole file is
// meant) and what is wrong.
class InputError : public std::runtime_error {
 public:
  InputError(std::string file, std::size_t line, const std::string& reason);
  const std::string& file() const noexcept { return file_; }
  std::size_t line() const noexcept { return line_; }
  const std::string& reason() const noexcept { return reason_; }

 private:
  std::string file_;
  std::size_t line_;
  std::string reason_;
};

// Reads the pair and expands every stem. Entries come in the order of their
// first stem in the .dic file; lines of the same lemma and category are
// merged. Throws InputError for bad input.
LemmaList readHunspell(const std::string& affPath, const std::string& dicPath);

inline constexpr const char* kWordNetDir = "/usr/share/wordnet";

struct WordNetCounts {
  bool found = false;                 // the data files were there
  std::size_t categoriesSet = 0;      // lemmas that got their category from WordNet
  std::size_t irregularForms = 0;     // irregular forms added to a lemma
  std::size_t irregularWithoutLemma = 0;  // irregular forms whose lemma neither has
  std::size_t inflectionsChanged = 0;     // forms and lemmas moved or dropped by WordNet's rules
};

// Adds WordNet's English data from `dir` (its index.* and *.exc files): the
// most used category of each lemma that has none (a capitalised name it
// lacks: noun), irregular forms (went -> go, mice -> mouse) to lemmas the
// list or WordNet holds, and only inflections as base forms (has is no form
// of ha; women, which the list holds alone, is one of woman). Does nothing
// when the files are not there.
WordNetCounts addWordNet(LemmaList& list, const std::string& dir = kWordNetDir);

// Writes the list as text: one lemma a line, `lemma<TAB>category<TAB>form...`
// with the forms separated by tabs.
void writeLemmaList(const LemmaList& list, std::ostream& out);

// Writes the list to `path` through a temporary file in the same folder that
// is renamed over `path` only when complete: a failure leaves an existing
// file as it was. Throws std::runtime_error naming the failure.
void writeLemmaFile(const LemmaList& list, const std::string& path);

// Writes `bytes` to `path` the same way: through a temporary file beside it,
// renamed over `path` only when complete.
void replaceFile(const std::string& path, const std::string& bytes);

// Prints the counts of a pair's expansion, three lines headed by `language`.
void writeCounts(std::ostream& out, const std::string& language, const Counts& counts);

}  // namespace qvx::hunspell
