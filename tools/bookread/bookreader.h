// A small reader of book files, written from docs/book-file.md alone: it
// shares no code with the builder, so what it reads back checks what the
// builder wrote. It reads the whole builder part into memory.
#pragma once
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace qvx::bookread {

// A book that breaks the documented layout.
struct BookError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

using Text = std::string;                     // EBCDIC bytes
using Line = std::vector<uint32_t>;           // index numbers
using Record = std::vector<Line>;

class Book {
 public:
  explicit Book(const std::string& path);
  // From the bytes of a whole book file.
  static Book fromBytes(std::string bytes);

  uint16_t field(size_t offset) const;       // a 16-bit field of the header record
  uint32_t codeN1() const { return codeN1_; }
  const std::vector<Record>& records() const { return records_; }  // record r at r - 1
  const std::vector<uint16_t>& topics() const { return topics_; }   // first record of each
  const std::vector<uint16_t>& chunkTable() const { return chunks_; }
  // Records of each index number that the cross-reference data names.
  const std::map<uint32_t, std::vector<uint16_t>>& xref() const { return xref_; }
  // Base forms of a word (index numbers), from the lemma tables.
  std::vector<uint32_t> lemmasOf(uint32_t index) const;
  // Text of an index number; empty when the vocabulary index lacks it.
  Text wordText(uint32_t index) const;
  // Index number of the small-letter form of a word (any case), or -1.
  int64_t find(const Text& word) const;
  size_t vocabularySize() const { return words_.size(); }
  size_t lemmaPairs() const { return lemmas_.size(); }
  // The whole file, picture part included.
  const std::string& fileBytes() const { return bytes_; }

 private:
  Book() = default;
  void read();
  const unsigned char* block(uint32_t number) const;  // counted from 0
  const unsigned char* link(uint32_t number) const;   // counted from 1
  uint32_t indexOfCode(uint32_t code) const;
  void readText();
  void readTopics();
  void readXref();
  void readDataBlock(uint32_t number, uint32_t firstCode);
  void readLemmas();
  void readVocabulary();

  std::string bytes_;
  size_t start_ = 0;  // byte offset of the builder part
  uint32_t blocks_ = 0;
  uint32_t codeN1_ = 0;
  std::vector<Record> records_;
  std::vector<uint16_t> topics_;
  std::vector<uint16_t> chunks_;
  std::map<uint32_t, std::vector<uint16_t>> xref_;
  std::multimap<uint32_t, uint32_t> lemmas_;
  std::map<uint32_t, Text> words_;
  std::map<Text, uint32_t> folded_;  // folded text -> first index number
};

// EBCDIC case folds of the letters (plain and accented).
unsigned char lower(unsigned char c);
unsigned char upper(unsigned char c);
Text lowerText(const Text& text);

// A line as text: the words with the blanks the builder dropped put back
// (one after a word, none before a full stop or comma or around a join
// mark, none after a run of blanks).
Text renderLine(const Book& book, const Line& line);
// Where a word of a line stands in its text: bytes [begin, end).
struct WordSpan {
  uint32_t index;
  size_t begin, end;
};
// The same, with the span of every word that has text of its own.
Text renderLine(const Book& book, const Line& line, std::vector<WordSpan>& spans);
// EBCDIC text as UTF-8 (through code page 850), and UTF-8 or 850 input as
// EBCDIC.
std::string toUtf8(const Text& text);
Text fromUtf8(const std::string& text);

}  // namespace qvx::bookread
