// Expanding a stem to its surface forms by its affix flags.
#include "expander.h"

namespace qvx::hunspell {

template <typename Visit>
void Expander::eachRule(const FlagList& flags, bool prefix, Visit visit) const {
  // One flag may have a class on either side, so the side picks the table to look in.
  const std::vector<int>& classOf = prefix ? data_.prefixClass : data_.suffixClass;
  for (const FlagId flag : flags) {
    const int index = classOf[flag];
    if (index < 0) continue;
    for (const AffixRule& rule : data_.classes[static_cast<std::size_t>(index)].rules) visit(rule);
  }
}

bool Expander::applySuffix(const AffixRule& rule, const std::u32string& word, std::u32string& out) const {
  // keep wraps when strip is longer than the word, but the next line returns before it is used.
  // With strip "y" and add "ies", "baby" keeps 3 characters and becomes "babies".
  const std::size_t keep = word.size() - rule.strip.size();
  if (word.size() < rule.strip.size() || (keep == 0 && !data_.fullStrip)) return false;
  if (word.compare(keep, rule.strip.size(), rule.strip) != 0 || !rule.condition.matchesEnd(word)) return false;
  out.assign(word, 0, keep);
  out += rule.add;
  return true;
}

bool Expander::applyPrefix(const AffixRule& rule, const std::u32string& word, std::u32string& out) const {
  if (word.size() < rule.strip.size() || (word.size() == rule.strip.size() && !data_.fullStrip)) return false;
  if (word.compare(0, rule.strip.size(), rule.strip) != 0 || !rule.condition.matchesStart(word)) return false;
  // out must be a different string from word, because it is overwritten before the rest of word is
  // read.
  out = rule.add;
  out.append(word, rule.strip.size());
  return true;
}

Expander::Kind Expander::classify(const FlagList& stemFlags, const std::u32string& form,
                                  const Applied& applied) const {
  // The order of the tests matters: a compound-only mark on the stem or on an affix wins over the
  // need-affix and circumfix rules below.
  if (hasFlag(stemFlags, data_.onlyInCompound)) return Kind::CompoundOnly;
  if (form.empty()) return Kind::NotWord;
  if (form.front() == U'-' || form.back() == U'-') return Kind::CompoundOnly;
  const AffixRule* rules[] = {applied.prefix, applied.suffix, applied.outerSuffix};
  int count = 0;
  for (const AffixRule* rule : rules) {
    if (rule == nullptr) continue;
    ++count;
    if (hasFlag(rule->continuation, data_.onlyInCompound)) return Kind::CompoundOnly;
  }
  if (count == 0) return hasFlag(stemFlags, data_.needAffix) ? Kind::NotWord : Kind::Word;
  // A need-affix mark on an affix blocks the form only while that affix is alone; a second affix
  // on the word satisfies it.
  for (const AffixRule* rule : rules)
    if (rule != nullptr && count < 2 && hasFlag(rule->continuation, data_.needAffix)) return Kind::NotWord;
  // A circumfix is a prefix and a suffix that both carry the flag.
  const bool prefixCircum = applied.prefix && hasFlag(applied.prefix->continuation, data_.circumfix);
  const bool suffixCircum = (applied.suffix && hasFlag(applied.suffix->continuation, data_.circumfix)) ||
                            (applied.outerSuffix && hasFlag(applied.outerSuffix->continuation, data_.circumfix));
  // A mark on both sides or on neither makes a word; a mark on one side alone is half a circumfix.
  return prefixCircum == suffixCircum ? Kind::Word : Kind::NotWord;
}

// form comes by value, so it can be moved into a list while callers keep using their buffer, as
// suffixed does with inner.
void Expander::emit(Run& run, std::u32string form, const Applied& applied) const {
  switch (classify(run.flags, form, applied)) {
    case Kind::Word: run.words.push_back(std::move(form)); break;
    case Kind::CompoundOnly: run.compoundOnly.push_back(std::move(form)); break;
    case Kind::NotWord: break;
  }
}

// Prefixes on a suffixed form: those of the stem when both sides allow the
// cross product, and those a suffix's continuation names.
void Expander::prefixesOn(Run& run, const std::u32string& form, const Applied& applied) const {
  // applied.suffix must be set, as it is in both calls from suffixed. Every suffix on the form has
  // to allow the cross product.
  const bool cross = applied.suffix->cross && (applied.outerSuffix == nullptr || applied.outerSuffix->cross);
  std::u32string out;
  auto withPrefix = [&](const AffixRule& prefix) {
    if (!applyPrefix(prefix, form, out)) return;
    Applied both = applied;
    both.prefix = &prefix;
    emit(run, out, both);
  };
  if (cross)
    eachRule(run.flags, true, [&](const AffixRule& prefix) {
      if (prefix.cross) withPrefix(prefix);
    });
  // These prefixes skip the cross test, since the suffix names them itself. One that the stem also
  // carries can yield the same form twice.
  eachRule(applied.suffix->continuation, true, withPrefix);
  if (applied.outerSuffix != nullptr) eachRule(applied.outerSuffix->continuation, true, withPrefix);
}

// Suffixes of the stem, and a second suffix that the first one's
// continuation names.
void Expander::suffixed(Run& run, const std::u32string& stem) const {
  std::u32string inner;
  std::u32string outer;
  eachRule(run.flags, false, [&](const AffixRule& suffix) {
    if (!applySuffix(suffix, stem, inner)) return;
    Applied one{nullptr, &suffix, nullptr};
    emit(run, inner, one);
    prefixesOn(run, inner, one);
    // The second suffix works on the form that already has the first, so its strip and condition
    // see that ending. Its own continuation is not searched for suffixes, which limits the depth
    // to two.
    eachRule(suffix.continuation, false, [&](const AffixRule& second) {
      if (!applySuffix(second, inner, outer)) return;
      Applied two{nullptr, &suffix, &second};
      emit(run, outer, two);
      prefixesOn(run, outer, two);
    });
  });
}

// Prefixes of the stem, alone and with the suffixes their continuation names.
void Expander::prefixed(Run& run, const std::u32string& stem) const {
  std::u32string form;
  std::u32string suffixedForm;
  eachRule(run.flags, true, [&](const AffixRule& prefix) {
    if (applyPrefix(prefix, stem, form)) emit(run, form, Applied{&prefix, nullptr, nullptr});
    // This runs even when the prefix did not fit the bare stem. The suffix goes on first, and the
    // prefix is then tested on the suffixed form.
    eachRule(prefix.continuation, false, [&](const AffixRule& suffix) {
      if (applySuffix(suffix, stem, suffixedForm) && applyPrefix(prefix, suffixedForm, form))
        emit(run, form, Applied{&prefix, &suffix, nullptr});
    });
  });
}

void Expander::expand(const std::u32string& stem, const FlagList& flags, std::vector<std::u32string>& words,
                      std::vector<std::u32string>& compoundOnly) const {
  Run run{flags, words, compoundOnly};
  emit(run, stem, Applied{});
  suffixed(run, stem);
  prefixed(run, stem);
}

}  // namespace qvx::hunspell
