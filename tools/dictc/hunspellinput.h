// dictc's Hunspell front end: an .aff/.dic pair (and WordNet for English) as compiler input.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "qvx/dictc/dictc.h"

namespace qvx::dictc {

struct HunspellSource {
  std::string base;     // BASE.aff and BASE.dic
  std::string wordnet;  // WordNet's folder, empty for none
  std::string lexicon;  // a full-form lexicon (lemma list) that wins over the pair, empty for none
  // Not null: takes the compound flags of the forms the pair gives inside
  // compounds (every place in a compound, since the pair's begin, middle
  // and end marks sit on forms with hyphens).
  std::map<std::string, uint16_t>* compoundFlags = nullptr;
};

// Reads and expands the pair, prints its counts on stdout and fills
// `lemmas`; false with a message naming the file and line on bad input.
bool readHunspellSource(const HunspellSource& source, std::vector<LemmaEntry>& lemmas, std::string& error);

}  // namespace qvx::dictc
