// Word codes of the text: a frequent word is one byte, its place in the
// frequent-word table; any other word two bytes, max_uhfl plus its index
// number.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "builder.h"

namespace qvx::bookidx {

class WordCoder {
 public:
  // Reads the index phase's results from xg: the word list and its index
  // numbers, the one-byte codes and max_uhfl.
  explicit WordCoder(XG& xg);
  // Appends the code of vocabulary number v to out and returns v's index
  // number; ends the build with 92 when v is in neither table.
  uint32_t code(uint16_t v, std::vector<unsigned char>& out);
  // Index number of vocabulary number v, or -1.
  int32_t indexOf(uint32_t v) const { return v < index_.size() ? index_[v] : -1; }
  // The text of every index number, in index order.
  std::vector<const unsigned char*> indexTexts() const;
  // The lemma pairs (word, lemma) of the index phase as index numbers.
  std::vector<std::pair<uint32_t, uint32_t>> lemmaPairs() const;

 private:
  XG& xg_;
  std::vector<int32_t> index_;  // vocabulary number -> index number
  std::vector<int32_t> codes_;  // vocabulary number -> code; -1 not known yet
};

}  // namespace qvx::bookidx
