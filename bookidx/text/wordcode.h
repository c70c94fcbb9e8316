// Word codes of the text: a frequent word is one byte, its place in the
// frequent-word table; any other word two bytes, max_uhfl plus its index
// number.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "entry/builder.h"

namespace qvx::bookidx {

// What the text phase needs of a vocabulary number, in one place: every
// word of the text is coded, so one read serves it.
struct WordCode {
  uint32_t index = 0;         // its index number
  uint8_t size = 0;           // bytes of its code; 0 while not known yet
  unsigned char bytes[2] = {};
  bool join = false;          // the join mark: not counted as a word
};

class WordCoder {
 public:
  // Reads the index phase's results from xg: the word list and its index
  // numbers, the one-byte codes and max_uhfl.
  explicit WordCoder(XG& xg);
  // Puts the code of vocabulary number v at out (room for two bytes),
  // moves out past it and returns what is known of v; ends the build with
  // 92 when v is in neither table.
  const WordCode& code(uint16_t v, unsigned char*& out) {
    if (v < codes_.size() && codes_[v].size != 0) {
      const WordCode& known = codes_[v];
      out[0] = known.bytes[0];
      out[1] = known.bytes[1];
      out += known.size;
      return known;
    }
    return codeFirst(v, out);
  }
  // Index number of vocabulary number v, or -1.
  int32_t indexOf(uint32_t v) const { return v < index_.size() ? index_[v] : -1; }
  // The text of every index number, in index order.
  std::vector<const unsigned char*> indexTexts() const;
  // The lemma pairs (word, lemma) of the index phase as index numbers.
  std::vector<std::pair<uint32_t, uint32_t>> lemmaPairs() const;

 private:
  // The first time v is coded: its code is made and kept.
  const WordCode& codeFirst(uint16_t v, unsigned char*& out);
  XG& xg_;
  std::vector<int32_t> index_;   // vocabulary number -> index number
  std::vector<WordCode> codes_;  // vocabulary number -> its code
};

}  // namespace qvx::bookidx
