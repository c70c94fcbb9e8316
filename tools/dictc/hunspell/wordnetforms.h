// WordNet's inflection knowledge applied to an expanded English lemma list.
#pragma once
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "qvx/hunspell/lemmas.h"

namespace qvx::hunspell {

// WordNet's lemmas by category ("noun", "verb", "adj", "adv"), and under
// kUsedWords those whose noun or verb senses its tagged corpus has met.
using WordNetLemmas = std::unordered_map<std::string, std::unordered_set<std::string>>;
inline constexpr const char* kUsedWords = "used";
// The key of the lemmas whose senses of one category the tagged corpus has met.
inline std::string usedKey(const std::string& category) { return "used " + category; }
// Irregular forms: form -> (lemma, category) pairs, from the .exc lists.
using Exceptions = std::unordered_map<std::string, std::vector<std::pair<std::string, std::string>>>;

// Keeps a base form only where the form is an inflection of it: a form that
// WordNet lists as irregular is a form of the lemmas it names and of no other
// (has of have, not of ha; teeth of tooth, not of tee); a lemma that is only
// such a form (mice, went) is dropped. Then words of the list that are no
// lemma of WordNet's get their lemma by WordNet's detachment rules (women ->
// woman), when WordNet knows it. Returns how many forms it moved or dropped.
std::size_t applyInflections(LemmaList& list, const WordNetLemmas& lemmas, const Exceptions& exceptions);

}  // namespace qvx::hunspell
