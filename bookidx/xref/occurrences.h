// Which text records each index word occurs in: a word of an indexed line
// counts for the first of its case variants, or for that word's lemmas.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <utility>
#include <vector>

namespace qvx::bookidx::xref {

// A word may carry at most this many lemmas; later ones are dropped.
inline constexpr int kMaxLemmaLinks = 4;

// Every word of the text passes through line(), so it is one pass over flat
// arrays: each index number's targets (its base, or the base's lemmas) are
// found once, a target met again in the same record is not noted again, and
// the notes of all targets go into one array in record order. The lists are
// made from it once, when the first is asked for.
class Occurrences {
 public:
  // texts: the NUL-ended text of each index number, in index order (case
  // variants of a word stand together, the word in small letters first);
  // lemmaPairs: (word, lemma) as index numbers.
  Occurrences(const std::vector<const unsigned char*>& texts,
              const std::vector<std::pair<uint32_t, uint32_t>>& lemmaPairs);
  // One line of text record `record` (never lower than the record of the
  // line before), as index numbers. Only a line whose first word begins
  // with a blank, "S" or "s" is indexed; runs of blanks are not.
  void line(std::span<const uint32_t> words, uint16_t record);
  void line(std::initializer_list<uint32_t> words, uint16_t record) {
    line(std::span(words.begin(), words.size()), record);
  }
  size_t size() const { return indexed_.size(); }
  // Ascending record numbers of index number i, each once. No line may
  // follow once a list has been asked for.
  std::span<const uint16_t> of(uint32_t i) const;

 private:
  void settle() const;
  // onlyTarget_ of a word with no target, and of one with several.
  static constexpr uint32_t kNoTarget = UINT32_MAX, kSeveral = UINT32_MAX - 1;
  std::vector<bool> indexed_;         // a line that starts with the word is indexed
  // Index number -> its one target (most words have one: themselves, or a
  // single lemma), read in one load; kSeveral sends to its targets in
  // targets_, from firstTarget_.
  std::vector<uint32_t> onlyTarget_;
  std::vector<uint32_t> firstTarget_; // index number -> its targets in targets_
  std::vector<uint32_t> targets_;
  std::vector<uint32_t> lastRecord_;  // target -> the record it was last noted in
  std::vector<uint32_t> counts_;      // target -> records noted
  // The notes: targets in record order, and where each record's notes
  // start; given up once the lists are made. Two bytes a note: index
  // numbers past kMaxIndexed (never met: a vocabulary holds at most 61,440
  // words) are left out. The array is grown before a line to room for the
  // most notes it can make, so a note is one store; notesUsed_ of it hold
  // notes.
  static constexpr size_t kMaxIndexed = 65536;
  mutable std::vector<uint16_t> notes_;
  mutable size_t notesUsed_ = 0;
  mutable std::vector<std::pair<uint16_t, size_t>> recordStarts_;
  // The lists, made from the notes by settle(): each target's records from
  // listStart_[t] to listStart_[t + 1].
  mutable bool settled_ = false;
  mutable std::vector<uint32_t> listStart_;
  mutable std::vector<uint16_t> lists_;
};

}  // namespace qvx::bookidx::xref
