// Occurrence lists of the index words, noted line by line in one array and
// sorted into lists by word once.
#include "occurrences.h"

#include <algorithm>

#include "sort/collate.h"

namespace qvx::bookidx::xref {

namespace {
constexpr unsigned char kBlank = 0x40;
constexpr unsigned char kCapitalS = 0xE2;
constexpr unsigned char kSmallS = 0xA2;
constexpr uint32_t kNoRecord = UINT32_MAX;

bool onlyBlanks(const unsigned char* text) {
  if (*text == 0) return false;
  for (; *text != 0; ++text)
    if (*text != kBlank) return false;
  return true;
}
}  // namespace

Occurrences::Occurrences(const std::vector<const unsigned char*>& texts,
                         const std::vector<std::pair<uint32_t, uint32_t>>& lemmaPairs) {
  const size_t n = texts.size() < kMaxIndexed ? texts.size() : kMaxIndexed;
  std::vector<std::vector<uint32_t>> lemmas(n);
  for (const auto& [word, lemma] : lemmaPairs) {
    if (word >= n || lemma >= n) continue;
    if (lemmas[word].size() < kMaxLemmaLinks) lemmas[word].push_back(lemma);
  }
  // Each word's first case variant, and so its targets, found once rather
  // than on every line it stands in; a run of blanks has none.
  indexed_.resize(n);
  firstTarget_.resize(n + 1);
  uint32_t base = 0;
  for (uint32_t word = 0; word < n; ++word) {
    const unsigned char first = texts[word][0];
    indexed_[word] = first == kBlank || first == kCapitalS || first == kSmallS;
    if (word == 0 || strcmpn(texts[word - 1], texts[word]) != 0) base = word;
    firstTarget_[word] = static_cast<uint32_t>(targets_.size());
    if (onlyBlanks(texts[word])) continue;
    if (lemmas[base].empty())
      targets_.push_back(base);
    else
      targets_.insert(targets_.end(), lemmas[base].begin(), lemmas[base].end());
  }
  firstTarget_[n] = static_cast<uint32_t>(targets_.size());
  onlyTarget_.resize(n);
  for (uint32_t word = 0; word < n; ++word) {
    const uint32_t count = firstTarget_[word + 1] - firstTarget_[word];
    onlyTarget_[word] = count == 0 ? kNoTarget : count == 1 ? targets_[firstTarget_[word]] : kSeveral;
  }
  lastRecord_.assign(n, kNoRecord);
  counts_.assign(n, 0);
}

void Occurrences::line(std::span<const uint32_t> words, uint16_t record) {
  const size_t n = indexed_.size();
  if (words.empty() || words[0] >= n || !indexed_[words[0]]) return;
  if (recordStarts_.empty() || recordStarts_.back().first != record)
    recordStarts_.emplace_back(record, notesUsed_);
  const size_t most = notesUsed_ + words.size() * kMaxLemmaLinks;
  // Grown by doubling: grown only to `most`, it would be filled anew for
  // every line.
  if (notes_.size() < most) notes_.resize(std::max(most, 2 * notes_.size()));
  uint16_t* out = notes_.data() + notesUsed_;
  // The arrays in locals: a store through out may alias the vectors' own
  // fields, which would be read again after every note.
  const uint32_t* const only = onlyTarget_.data();
  uint32_t* const last = lastRecord_.data();
  uint32_t* const counts = counts_.data();
  auto note = [&](uint32_t target) {
    if (last[target] == record) return;
    last[target] = record;
    ++counts[target];
    *out++ = static_cast<uint16_t>(target);
  };
  for (uint32_t word : words) {
    if (word >= n) continue;
    const uint32_t target = only[word];
    if (target < kSeveral) {
      note(target);
    } else if (target == kSeveral) {
      for (uint32_t k = firstTarget_[word]; k < firstTarget_[word + 1]; ++k) note(targets_[k]);
    }
  }
  notesUsed_ = static_cast<size_t>(out - notes_.data());
}

void Occurrences::settle() const {
  // A counting sort by target: the notes are in record order, so each
  // list comes out ascending.
  const size_t n = indexed_.size();
  listStart_.assign(n + 1, 0);
  for (size_t t = 0; t < n; ++t) listStart_[t + 1] = listStart_[t] + counts_[t];
  std::vector<uint32_t> next(listStart_.begin(), listStart_.end() - 1);
  lists_.resize(notesUsed_);
  for (size_t r = 0; r < recordStarts_.size(); ++r) {
    const size_t end = r + 1 < recordStarts_.size() ? recordStarts_[r + 1].second : notesUsed_;
    for (size_t k = recordStarts_[r].second; k < end; ++k) lists_[next[notes_[k]]++] = recordStarts_[r].first;
  }
  std::vector<uint16_t>().swap(notes_);
  notesUsed_ = 0;
  std::vector<std::pair<uint16_t, size_t>>().swap(recordStarts_);
  settled_ = true;
}

std::span<const uint16_t> Occurrences::of(uint32_t i) const {
  if (!settled_) settle();
  return {lists_.data() + listStart_[i], listStart_[i + 1] - listStart_[i]};
}

}  // namespace qvx::bookidx::xref
