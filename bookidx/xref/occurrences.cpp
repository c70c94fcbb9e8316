// Occurrence lists of the index words, filled line by line.
#include "occurrences.h"

#include "collate.h"

namespace qvx::bookidx::xref {

namespace {
constexpr unsigned char kBlank = 0x40;
constexpr unsigned char kCapitalS = 0xE2;
constexpr unsigned char kSmallS = 0xA2;

bool onlyBlanks(const unsigned char* text) {
  if (*text == 0) return false;
  for (; *text != 0; ++text)
    if (*text != kBlank) return false;
  return true;
}
}  // namespace

Occurrences::Occurrences(std::vector<const unsigned char*> texts,
                         const std::vector<std::pair<uint32_t, uint32_t>>& lemmaPairs)
    : texts_(std::move(texts)), lemmas_(texts_.size()), lists_(texts_.size()) {
  // Each word's first case variant and whether it is all blanks, found once
  // rather than on every line it stands in.
  bases_.resize(texts_.size());
  blanks_.resize(texts_.size());
  for (uint32_t word = 0; word < texts_.size(); ++word) {
    const bool variant = word > 0 && strcmpn(texts_[word - 1], texts_[word]) == 0;
    bases_[word] = variant ? bases_[word - 1] : word;
    blanks_[word] = onlyBlanks(texts_[word]);
  }
  for (const auto& [word, lemma] : lemmaPairs) {
    if (word >= lemmas_.size() || lemma >= lemmas_.size()) continue;
    if (lemmas_[word].size() < kMaxLemmaLinks) lemmas_[word].push_back(lemma);
  }
}

void Occurrences::add(uint32_t target, uint16_t record) {
  std::vector<uint16_t>& list = lists_[target];
  if (list.empty() || list.back() != record) list.push_back(record);
}

void Occurrences::line(const std::vector<uint32_t>& words, uint16_t record) {
  if (words.empty() || words[0] >= texts_.size()) return;
  unsigned char first = texts_[words[0]][0];
  if (first != kBlank && first != kCapitalS && first != kSmallS) return;
  for (uint32_t word : words) {
    if (word >= texts_.size() || blanks_[word]) continue;
    uint32_t base = bases_[word];
    if (lemmas_[base].empty()) {
      add(base, record);
      continue;
    }
    for (uint32_t lemma : lemmas_[base]) add(lemma, record);
  }
}

}  // namespace qvx::bookidx::xref
