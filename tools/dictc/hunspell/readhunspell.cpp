// Reading an .aff/.dic pair into a lemma list: every stem expanded, lemmas merged, forbidden words left out.
#include <algorithm>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "affixfile.h"
#include "dicline.h"
#include "encoding.h"
#include "expander.h"
#include "qvx/hunspell/lemmas.h"
#include "textfile.h"

namespace qvx::hunspell {

// Builds a LemmaList by reading the affix file first and then running one DicReader over the word
// lines, which need the affix data's character set and flags. Each word line is expanded, and its
// forms gather under their lemma and category while forbidden and compound-only spellings gather
// in sets for the whole file. Filtering waits for finish(), because a forbidden word may stand
// after the stems that give the same form. Faults in a word line are thrown as InputError with the
// current line number.
InputError::InputError(std::string file, std::size_t line, const std::string& reason)
    : std::runtime_error(file + ":" + std::to_string(line) + ": " + reason),
      file_(std::move(file)),
      line_(line),
      reason_(reason) {}

namespace {

// std::unique drops only neighbouring repeats, so the sort must come first.
void sortUnique(std::vector<std::string>& words) {
  std::sort(words.begin(), words.end());
  words.erase(std::unique(words.begin(), words.end()), words.end());
}

// A compound-only form without the hyphens that join it to its neighbours
// ("Haus-", "-haus"); empty when it is all hyphens.
std::string withoutJoiningHyphens(const std::string& form) {
  // Only the ends are cut: "-haus-" has first 1 and last 4, so substr(1, 4) gives "haus". Hyphens
  // between letters stay.
  std::size_t first = form.find_first_not_of('-'), last = form.find_last_not_of('-');
  return first == std::string::npos ? std::string() : form.substr(first, last + 1 - first);
}

// Stripping can make forms equal ("Haus", "Haus-" and "-Haus" all give "Haus"), so repeats are
// removed after it. The sort also gives a fixed order to forms that come from an unordered set.
template <typename Forms>
std::vector<std::string> compoundParts(const Forms& forms) {
  std::vector<std::string> parts;
  for (const std::string& form : forms)
    if (std::string part = withoutJoiningHyphens(form); !part.empty()) parts.push_back(std::move(part));
  sortUnique(parts);
  return parts;
}

// The small-letter spelling of a form, for comparing forms whatever their
// case: the capitals of the Latin letters the Hunspell data of our
// languages write (ASCII and Latin-1).
std::string smallLetters(const std::string& form) {
  // Worked on as code points because the Latin-1 letters take two bytes each in UTF-8. Capitals
  // lie 0x20 below their small letters: U+00C4 becomes U+00E4. U+00D7 is the multiplication sign,
  // so it is left out of the range.
  std::u32string points = toCodePoints(form);
  for (char32_t& c : points)
    if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) c += 0x20;
  return toUtf8(points);
}

// Reads one .dic file into the list; run() is meant to be called once. It keeps references to the
// path, the affix data and the list, so all three must outlive it.
class DicReader {
 public:
  DicReader(const std::string& path, AffixData& data, LemmaList& list)
      : path_(path), data_(data), list_(list), expander_(data) {}

  void run() {
    const std::string text = readWholeFile(path_);
    const auto lines = splitLines(text);
    LineDecoder decoder(data_.charset);
    std::string utf8;
    bool countSeen = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // Set before the skip below, so that blank and comment lines count too and errors name the
      // line as an editor shows it.
      lineNo_ = i + 1;
      // Blank lines and lines that begin with a tab are comments.
      if (lines[i].empty() || lines[i][0] == '\t') continue;
      if (!decoder.toUtf8(lines[i], utf8)) fail("the line is not text in character set " + data_.charset);
      // The count is the first line that is neither blank nor a comment. It is checked to be
      // digits only; its value is not compared with the number of word lines.
      if (!countSeen) {
        countSeen = true;
        const auto fields = splitFields(utf8);
        if (fields.empty() || fields[0].find_first_not_of("0123456789") != std::string_view::npos)
          fail("the first line must give the number of words");
        continue;
      }
      wordLine(utf8);
    }
    finish();
  }

 private:
  [[noreturn]] void fail(const std::string& reason) const { throw InputError(path_, lineNo_, reason); }

  // Parses the flag field of a word line and rejects flags the affix file never defined. The
  // parser knows no line number, so its invalid_argument is turned into an InputError here.
  FlagList flagsOf(const DicLine& line) {
    if (line.flags.empty()) return {};
    FlagList flags;
    try {
      flags = data_.parseFlagField(line.flags);
    } catch (const std::invalid_argument& e) {
      fail(e.what());
    }
    for (const FlagId flag : flags)
      if (!data_.defined[flag]) fail("flag " + data_.nameOf(flag) + " is used but never defined");
    return flags;
  }

  void wordLine(const std::string& text) {
    const DicLine line = parseDicLine(text);
    if (line.word.empty()) fail("the line has no word");
    const FlagList flags = flagsOf(line);
    // Counted before the forbidden check, so forbidden words and repeated stems are stems too.
    ++list_.counts.stems;
    stemClasses_.emplace(flags.begin(), flags.end());
    // Both lists are reused from line to line; without the clearing, the forms of earlier stems
    // would reach this lemma.
    words_.clear();
    compoundOnly_.clear();
    expander_.expand(toCodePoints(line.word), flags, words_, compoundOnly_);
    // Done before the forbidden check, so compound-only forms of a forbidden stem still reach
    // compoundParts, though they get no entry of their own.
    for (const auto& form : compoundOnly_) compoundOnlyForms_.insert(toUtf8(form));
    if (hasFlag(flags, data_.forbidden)) {
      for (const auto& form : words_) forbidden_.insert(toUtf8(form));
      return;
    }
    // The line's stem field wins over its word: "went st:go po:verb" adds "went" to the entry of
    // "go" with category "verb".
    const std::string& lemma = line.stem.empty() ? line.word : line.stem;
    LemmaEntry& entry = entryFor(list_.entries, index_, lemma, line.partOfSpeech);
    for (const auto& form : words_) entry.forms.push_back(toUtf8(form));
    if (compoundOnly_.empty()) return;
    LemmaEntry& parts = entryFor(list_.compoundOnlyEntries, compoundIndex_, lemma, line.partOfSpeech);
    for (const auto& form : compoundOnly_)
      if (std::string part = withoutJoiningHyphens(toUtf8(form)); !part.empty()) parts.forms.push_back(std::move(part));
  }

  // Finds or adds the entry for a lemma and category. The index holds positions, not pointers,
  // because the vector moves its entries as it grows; for the same reason the returned reference
  // lasts only until the next entry is added.
  static LemmaEntry& entryFor(std::vector<LemmaEntry>& entries, std::unordered_map<std::string, std::size_t>& index,
                              const std::string& lemma, const std::string& category) {
    const auto [it, added] = index.try_emplace(lemma + '\t' + category, entries.size());
    if (added) entries.push_back(LemmaEntry{lemma, category, {}});
    return entries[it->second];
  }

  // The compound-only forms that are no word in any case: a form written
  // as a word would otherwise take the word's entries over.
  void keepCompoundOnly(const std::unordered_set<std::string>& allForms) {
    std::unordered_set<std::string> words;
    for (const auto& form : allForms) words.insert(smallLetters(form));
    // Forbidden spellings count as words here, so they do not come back as linking forms.
    for (const auto& form : forbidden_) words.insert(smallLetters(form));
    auto& entries = list_.compoundOnlyEntries;
    for (LemmaEntry& entry : entries) {
      sortUnique(entry.forms);
      // With the word "Essen" in the list, the part "essen" goes, as both compare as "essen";
      // "Arbeits" stays when only "Arbeit" is a word.
      entry.forms.erase(std::remove_if(entry.forms.begin(), entry.forms.end(),
                                       [&](const std::string& form) { return words.count(smallLetters(form)) != 0; }),
                        entry.forms.end());
    }
    entries.erase(std::remove_if(entries.begin(), entries.end(), [](const LemmaEntry& e) { return e.forms.empty(); }),
                  entries.end());
  }

  // Forms of forbidden words go, even where other stems give them; lemmas
  // left without forms go too.
  void finish() {
    Counts& counts = list_.counts;
    std::unordered_set<std::string> allForms;
    for (LemmaEntry& entry : list_.entries) {
      // With "spy/SD" and "spies/X", the form "spies" of "spy" is removed here and "spy" alone is
      // left.
      sortUnique(entry.forms);
      entry.forms.erase(std::remove_if(entry.forms.begin(), entry.forms.end(),
                                       [&](const std::string& form) { return forbidden_.count(form) != 0; }),
                        entry.forms.end());
      counts.forms += entry.forms.size();
      allForms.insert(entry.forms.begin(), entry.forms.end());
    }
    // This shifts positions, so index_ no longer fits the entries and no word line may be read
    // afterwards.
    list_.entries.erase(std::remove_if(list_.entries.begin(), list_.entries.end(),
                                       [](const LemmaEntry& e) { return e.forms.empty(); }),
                        list_.entries.end());
    counts.lemmas = list_.entries.size();
    counts.stemClasses = stemClasses_.size();
    // Counts distinct spellings, including those that no other stem gives.
    counts.forbiddenForms = forbidden_.size();
    // A form that some stem also gives as a word is not left out, so it is not counted, but it
    // still goes into compoundParts.
    for (const auto& form : compoundOnlyForms_)
      if (allForms.count(form) == 0) ++counts.compoundOnlyForms;
    list_.compoundParts = compoundParts(compoundOnlyForms_);
    keepCompoundOnly(allForms);
  }

  // Mixes the flags in their order, starting from the length. A collision costs only time, since
  // the set compares the lists themselves.
  struct FlagListHash {
    std::size_t operator()(const FlagList& flags) const noexcept {
      std::size_t h = flags.size();
      for (const FlagId f : flags) h = h * 1000003u ^ f;
      return h;
    }
  };

  const std::string& path_;
  AffixData& data_;
  LemmaList& list_;
  Expander expander_;
  std::size_t lineNo_ = 0;
  std::vector<std::u32string> words_;
  std::vector<std::u32string> compoundOnly_;
  std::unordered_map<std::string, std::size_t> index_;
  std::unordered_map<std::string, std::size_t> compoundIndex_;
  // UTF-8 spellings gathered over the whole file and used by finish(); the compound-only ones keep
  // their hyphens until then.
  std::unordered_set<std::string> forbidden_;
  std::unordered_set<std::string> compoundOnlyForms_;
  std::unordered_set<FlagList, FlagListHash> stemClasses_;
};

}  // namespace

LemmaList readHunspell(const std::string& affPath, const std::string& dicPath) {
  LemmaList list;
  // Must come first: it fills the flags and character set the word lines are read with. Its counts
  // go into the same list that DicReader completes.
  AffixData data = readAffixFile(affPath, list.counts);
  DicReader(dicPath, data, list).run();
  return list;
}

}  // namespace qvx::hunspell
