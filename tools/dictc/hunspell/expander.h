// Expanding a stem to its surface forms by its affix flags.
#pragma once
#include <string>
#include <vector>

#include "affixdata.h"

namespace qvx::hunspell {

class Expander {
 public:
  explicit Expander(const AffixData& data) : data_(data) {}

  // Appends the stem's words to `words` (the stem itself when it is one),
  // and to `compoundOnly` the forms valid only inside compounds (an affix or
  // stem marked so, or a form beginning or ending with a hyphen). Either may
  // hold repeats.
  void expand(const std::u32string& stem, const FlagList& flags, std::vector<std::u32string>& words,
              std::vector<std::u32string>& compoundOnly) const;

 private:
  // The affixes on one form, innermost suffix first.
  struct Applied {
    const AffixRule* prefix = nullptr;
    const AffixRule* suffix = nullptr;
    const AffixRule* outerSuffix = nullptr;
  };
  enum class Kind { Word, CompoundOnly, NotWord };

  struct Run {
    const FlagList& flags;
    std::vector<std::u32string>& words;
    std::vector<std::u32string>& compoundOnly;
  };

  Kind classify(const FlagList& stemFlags, const std::u32string& form, const Applied& applied) const;
  void emit(Run& run, std::u32string form, const Applied& applied) const;
  void suffixed(Run& run, const std::u32string& stem) const;
  void prefixed(Run& run, const std::u32string& stem) const;
  void prefixesOn(Run& run, const std::u32string& form, const Applied& applied) const;
  bool applySuffix(const AffixRule& rule, const std::u32string& word, std::u32string& out) const;
  bool applyPrefix(const AffixRule& rule, const std::u32string& word, std::u32string& out) const;
  // The rules of the suffix or prefix classes among `flags`.
  template <typename Visit>
  void eachRule(const FlagList& flags, bool prefix, Visit visit) const;

  const AffixData& data_;
};

}  // namespace qvx::hunspell
