// Occurrence lists of the index words, noted line by line in one array and
// sorted into lists by word once.
#include "occurrences.h"

#include <algorithm>
#include <cstring>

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
                         const std::vector<std::pair<uint32_t, uint32_t>>& lemmaPairs,
                         std::span<const int32_t> runEnds) {
  const size_t n = texts.size() < kMaxIndexed ? texts.size() : kMaxIndexed;
  // Each word's first kMaxLemmaLinks lemmas in the order given, in one flat
  // array: counted, then placed.
  std::vector<uint32_t> lemmaStart(n + 1, 0);
  for (const auto& pair : lemmaPairs)
    if (pair.first < n && pair.second < n && lemmaStart[pair.first + 1] < kMaxLemmaLinks)
      ++lemmaStart[pair.first + 1];
  for (size_t w = 0; w < n; ++w) lemmaStart[w + 1] += lemmaStart[w];
  std::vector<uint32_t> lemmas(lemmaStart[n]);
  std::vector<uint32_t> lemmaEnd(lemmaStart.begin(), lemmaStart.end() - 1);
  for (const auto& pair : lemmaPairs)
    if (pair.first < n && pair.second < n && lemmaEnd[pair.first] < lemmaStart[pair.first + 1])
      lemmas[lemmaEnd[pair.first]++] = pair.second;
  // Each word's first case variant, and so its targets, found once rather
  // than on every line it stands in; a run of blanks has none.
  indexed_.resize(n);
  firstTarget_.resize(n + 1);
  targets_.reserve(n + lemmas.size());
  uint32_t base = 0;
  const bool runs = runEnds.size() >= n;
  for (uint32_t word = 0; word < n; ++word) {
    const unsigned char first = texts[word][0];
    indexed_[word] = first == kBlank || first == kCapitalS || first == kSmallS;
    if (word == 0 || (runs ? runEnds[word - 1] != runEnds[word] : strcmpn(texts[word - 1], texts[word]) != 0))
      base = word;
    firstTarget_[word] = static_cast<uint32_t>(targets_.size());
    if (onlyBlanks(texts[word])) continue;
    if (lemmaStart[base] == lemmaStart[base + 1])
      targets_.push_back(base);
    else
      targets_.insert(targets_.end(), lemmas.begin() + lemmaStart[base], lemmas.begin() + lemmaStart[base + 1]);
  }
  firstTarget_[n] = static_cast<uint32_t>(targets_.size());
  notes_.resize(n);
  for (uint32_t word = 0; word < n; ++word) {
    const uint32_t count = firstTarget_[word + 1] - firstTarget_[word];
    notes_[word] = count == 0 ? noTarget() : count == 1 ? targets_[firstTarget_[word]] : kSeveral + word;
  }
}

void Occurrences::startRecord(uint16_t record) {
  recordStarts_.emplace_back(record, notesUsed_);
  noting_ = record;
}

void Occurrences::growNotes(size_t more) {
  // Grown by doubling: grown only to what a line needs, it would be copied
  // anew for every line.
  const size_t room = std::max(notesUsed_ + more, 2 * notesRoom_);
  std::unique_ptr<uint16_t[]> grown(new uint16_t[room]);
  if (notesUsed_ != 0) std::memcpy(grown.get(), noted_.get(), notesUsed_ * sizeof(uint16_t));
  noted_ = std::move(grown);
  notesRoom_ = room;
}

void Occurrences::line(std::span<const uint32_t> words, uint16_t record) {
  if (words.empty() || !indexes(words[0])) return;
  Line notes = beginLine(record, words.size());
  for (uint32_t word : words) notes.note(noteOf(word));
  endLine(notes);
}

void Occurrences::settle() const {
  // A counting sort by target: the notes are in record order, so each
  // list comes out ascending, and a record noted twice for a target stands
  // last in its list when it comes again. The target of no list (noTarget)
  // gets one too, unread.
  const size_t targets = indexed_.size() + 1;
  const uint16_t* const noted = noted_.get();
  listStart_.assign(targets + 1, 0);
  for (size_t k = 0; k < notesUsed_; ++k) ++listStart_[noted[k] + 1];
  for (size_t t = 0; t < targets; ++t) listStart_[t + 1] += listStart_[t];
  // Where each target's list goes on and its last record, side by side.
  struct Place {
    uint32_t at;
    uint32_t last;
  };
  std::vector<Place> places(targets);
  for (size_t t = 0; t < targets; ++t) places[t] = {listStart_[t], kNoRecord};
  lists_.reset(new uint16_t[notesUsed_ > 0 ? notesUsed_ : 1]);
  uint16_t* const lists = lists_.get();
  for (size_t r = 0; r < recordStarts_.size(); ++r) {
    const size_t end = r + 1 < recordStarts_.size() ? recordStarts_[r + 1].second : notesUsed_;
    const uint16_t record = recordStarts_[r].first;
    for (size_t k = recordStarts_[r].second; k < end; ++k) {
      // Stored whether it is new or not, without a branch: a target's
      // repeats in a record are too many to predict.
      Place& place = places[noted[k]];
      lists[place.at] = record;
      place.at += place.last != record;
      place.last = record;
    }
  }
  listEnd_.resize(targets);
  for (size_t t = 0; t < targets; ++t) listEnd_[t] = places[t].at;
  noted_.reset();
  notesRoom_ = 0;
  notesUsed_ = 0;
  std::vector<std::pair<uint16_t, size_t>>().swap(recordStarts_);
  settled_ = true;
}

std::span<const uint16_t> Occurrences::of(uint32_t i) const {
  if (!settled_) settle();
  return {lists_.get() + listStart_[i], listEnd_[i] - listStart_[i]};
}

}  // namespace qvx::bookidx::xref
