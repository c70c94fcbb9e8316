// Which text records each index word occurs in: a word of an indexed line
// counts for the first of its case variants, or for that word's lemmas.
#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace qvx::bookidx::xref {

// A word may carry at most this many lemmas; later ones are dropped.
inline constexpr int kMaxLemmaLinks = 4;

class Occurrences {
 public:
  // texts: the NUL-ended text of each index number, in index order (case
  // variants of a word stand together, the word in small letters first);
  // lemmaPairs: (word, lemma) as index numbers.
  Occurrences(std::vector<const unsigned char*> texts,
              const std::vector<std::pair<uint32_t, uint32_t>>& lemmaPairs);
  // One line of text record `record`, as index numbers. Only a line whose
  // first word begins with a blank, "S" or "s" is indexed; runs of blanks
  // are not.
  void line(const std::vector<uint32_t>& words, uint16_t record);
  size_t size() const { return lists_.size(); }
  // Ascending record numbers of index number i, each once.
  const std::vector<uint16_t>& of(uint32_t i) const { return lists_[i]; }

 private:
  void add(uint32_t target, uint16_t record);
  std::vector<const unsigned char*> texts_;
  std::vector<std::vector<uint32_t>> lemmas_;
  std::vector<std::vector<uint16_t>> lists_;
  std::vector<uint32_t> bases_;  // the word's first case variant
  std::vector<bool> blanks_;     // the word is a run of blanks
};

}  // namespace qvx::bookidx::xref
