// Word codes of the text: a frequent word is one byte, its place in the
// frequent-word table; any other word two bytes, max_uhfl plus its index
// number.
#pragma once
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "ground/builder.h"

namespace qvx::bookidx {

// What the text phase needs of a vocabulary number, in one place: every
// word of the text is coded, so one read serves it.
struct WordCode {
  uint32_t index = 0;         // its index number
  uint8_t size = 0;           // bytes of its code; 0 for a number without one
  unsigned char bytes[2] = {};
  uint8_t counts = 0;         // 1 for a word, 0 for the join mark
};

class WordCoder {
 public:
  // Reads the index phase's results from xg: the word list and its index
  // numbers, the one-byte codes and max_uhfl.
  explicit WordCoder(XG& xg);
  // Codes one line of vocabulary numbers: their codes at out (room for two
  // bytes a number), their index numbers at words; returns the bytes
  // written and adds to `counted` the numbers that are not join marks. Ends
  // the build with 92 for a number in neither table.
  size_t codeLine(std::span<const uint16_t> numbers, unsigned char* out, uint32_t* words,
                  int& counted) {
    // The table in locals: a byte stored at out may alias any member, so
    // the vector's own fields would be read again after every byte.
    const WordCode* const table = codes_.data();
    const size_t size = codes_.size();
    unsigned char* at = out;
    for (uint16_t v : numbers) {
      if (v >= size || table[v].size == 0) [[unlikely]]
        codeless(v);
      const WordCode& known = table[v];
      at[0] = known.bytes[0];
      at[1] = known.bytes[1];
      at += known.size;
      *words++ = known.index;
      counted += known.counts;
    }
    return static_cast<size_t>(at - out);
  }
  // Index number of vocabulary number v, or -1.
  int32_t indexOf(uint32_t v) const { return v < index_.size() ? index_[v] : -1; }
  // The text of every index number, in index order.
  std::vector<const unsigned char*> indexTexts() const;
  // The lemma pairs (word, lemma) of the index phase as index numbers.
  std::vector<std::pair<uint32_t, uint32_t>> lemmaPairs() const;

 private:
  // Makes every number's code at once (none for a number without an index
  // number, or whose code would not fit).
  void makeCodes();
  // Ends the build for a number that has no code: 92 when it has no index
  // number, else as its code's size does.
  [[noreturn]] void codeless(uint16_t v);
  XG& xg_;
  std::vector<int32_t> index_;   // vocabulary number -> index number
  std::vector<WordCode> codes_;  // vocabulary number -> its code
};

}  // namespace qvx::bookidx
