// Word codes of the text: a frequent word is one byte, its place in the
// frequent-word table; any other word two bytes, max_uhfl plus its index
// number.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

#include "ground/builder.h"
#include "xref/occurrences.h"

namespace qvx::bookidx {

class WordCoder {
 public:
  // Reads the index phase's results from xg: the word list and its index
  // numbers, the one-byte codes and max_uhfl.
  explicit WordCoder(XG& xg);
  // Takes each number's note and whether it makes a line indexed from the
  // occurrences of the index numbers, and forgets which records its words
  // were noted in.
  void noteWith(const xref::Occurrences& occurrences);

  // Whether a line of these numbers starts a topic (its first word begins
  // "sh"). Ends the build with 92 for a first number in neither table.
  bool startsTopic(std::span<const uint16_t> numbers) {
    return !numbers.empty() && (flagsOf(numbers[0]) & kTopic) != 0;
  }
  // Codes one line of vocabulary numbers at out (room for two bytes a
  // number); returns the bytes written and adds to `counted` the numbers
  // that are not join marks. When the line is indexed and record is not 0,
  // notes its words in `occurrences` as a line of text record `record`.
  // Ends the build with 92 for a number in neither table.
  size_t codeLine(std::span<const uint16_t> numbers, unsigned char* out, int& counted,
                  xref::Occurrences& occurrences, uint32_t record) {
    if (record == 0 || numbers.empty() || (flagsOf(numbers[0]) & kIndexes) == 0)
      return codeWords<false>(numbers, out, counted, nullptr, 0);
    return codeWords<true>(numbers, out, counted, &occurrences, static_cast<uint16_t>(record));
  }
  // Notes a line coded before (codeLine with record 0), once its record is
  // known.
  void noteLine(std::span<const uint16_t> numbers, xref::Occurrences& occurrences, uint32_t record);
  // Index number of vocabulary number v, or -1.
  int32_t indexOf(uint32_t v) const { return v < index_.size() ? index_[v] : -1; }
  // The text of every index number, in index order.
  std::vector<const unsigned char*> indexTexts() const;
  // The lemma pairs (word, lemma) of the index phase as index numbers.
  std::vector<std::pair<uint32_t, uint32_t>> lemmaPairs() const;

 private:
  // A number's code in one 64-bit word, so that a word of the text costs one
  // read and one add: its code's bytes (bits 0-15, the first byte low),
  // then three counters a line adds up: its code's size (16-31), 1 for a
  // word that counts (32-47; 0 for the join mark) and 1 for a number without
  // a code (48-63; its code then has no bytes). A line is added up in
  // pieces of kPiece numbers, so no counter overflows into the next.
  static constexpr size_t kPiece = 16384;
  static constexpr uint64_t kSizeOne = uint64_t{1} << 16, kCountsOne = uint64_t{1} << 32,
                            kCodelessOne = uint64_t{1} << 48;
  // Flags of a number as a line's first word.
  static constexpr uint8_t kIndexes = 1, kTopic = 2;

  uint8_t flagsOf(uint16_t v) {
    if (v >= flags_.size()) [[unlikely]]
      codeless(v);
    return flags_[v];
  }
  // The loop every word of the text passes through, with the tables and the
  // line's notes in locals: a byte stored at out may alias any member, so
  // they would be read again after every byte. A word's code, its note and
  // the record it was last noted in are one read of one entry.
  template <bool kNoting>
  size_t codeWords(std::span<const uint16_t> numbers, unsigned char* out, int& counted,
                   xref::Occurrences* occurrences, uint16_t record) {
    Word* const table = words_.data();
    const size_t size = words_.size();
    xref::Occurrences::Line line;
    if constexpr (kNoting) line = occurrences->beginLine(record, numbers.size());
    size_t bytes = 0, words = 0, missing = 0;  // of the whole line
    for (size_t from = 0; from < numbers.size(); from += kPiece) {
      const size_t to = std::min(numbers.size(), from + kPiece);
      unsigned char* const at = out + bytes;
      uint64_t sum = 0;  // the counters of the piece, shifted down by 16
      for (size_t i = from; i < to; ++i) {
        const uint16_t v = numbers[i];
        if (v >= size) [[unlikely]]
          codeless(v);
        Word& word = table[v];
        const uint64_t code = word.code;
        const auto first = static_cast<uint16_t>(code);
        std::memcpy(at + (sum & 0xFFFF), &first, 2);
        sum += code >> 16;
        if constexpr (kNoting) {
          // A word met again in its record notes nothing (most words of a
          // record are), and costs no branch.
          const bool fresh = word.noted != record;
          word.noted = record;
          line.note(word.note, fresh);
        }
      }
      bytes += sum & 0xFFFF;
      words += (sum >> 16) & 0xFFFF;
      missing += sum >> 32;
    }
    if (missing != 0) [[unlikely]]
      firstCodeless(numbers);
    if constexpr (kNoting) occurrences->endLine(line);
    counted += static_cast<int>(words);
    return bytes;
  }
  // Makes every number's code at once (none for a number without an index
  // number, or whose code would not fit).
  void makeCodes();
  // Ends the build for a number that has no code: 92 when it has no index
  // number, else as its code's size does.
  [[noreturn]] void codeless(uint16_t v);
  [[noreturn]] void firstCodeless(std::span<const uint16_t> numbers);
  // What the word loop reads of a vocabulary number, in 16 bytes: four to a
  // cache line, the numbers in the order the text first met them, so the
  // frequent words stand together.
  struct Word {
    uint64_t code;      // its code, as above
    uint32_t note;      // its index number's noteOf
    uint16_t noted = 0; // the record of the line that last noted it as coded (from 1)
  };
  XG& xg_;
  std::vector<int32_t> index_;  // vocabulary number -> index number
  std::vector<Word> words_;     // vocabulary number -> its code and note
  std::vector<uint8_t> flags_;  // vocabulary number -> kIndexes, kTopic
};

}  // namespace qvx::bookidx
