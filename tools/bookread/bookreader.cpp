// The book reader: the builder part's header, text, topics, cross-reference
// data, lemma tables and vocabulary index, as docs/book-file.md gives them.
#include "bookreader.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace qvx::bookread {

namespace {
constexpr size_t kBlock = 4096;

uint16_t be16(const unsigned char* at) { return static_cast<uint16_t>(at[0] << 8 | at[1]); }

// A cursor over bytes that refuses to read past its end.
struct Cursor {
  // The bytes are not owned and must outlive the cursor and its slices. pos does not pass size:
  // byte() moves on only after peek() has found a byte, slice() only after its length check.
  const unsigned char* data;
  size_t size;
  size_t pos = 0;
  unsigned char peek() const {
    if (pos >= size) throw BookError("entry runs past its end");
    return data[pos];
  }
  unsigned char byte() {
    unsigned char c = peek();
    ++pos;
    return c;
  }
  uint16_t word() {
    uint16_t high = byte();
    return static_cast<uint16_t>(high << 8 | byte());
  }
  // A length (or difference) in the one-or-two-byte form.
  uint32_t prefixed() {
    // Below 0xF0 the byte is the value itself. From 0xF0 on, its low four bits go before a second
    // byte: F1 23 gives 0x123, 291, and the largest value is 4095.
    unsigned char c = byte();
    if (c < 0xF0) return c;
    return ((static_cast<uint32_t>(c) << 8) | byte()) & 0x0FFF;
  }
  Cursor slice(size_t length) {
    // The length is compared with what is left, not added to pos, so a large one cannot wrap
    // around. The outer cursor then stands behind the slice, however much of the slice gets read.
    if (length > size - pos) throw BookError("entry longer than what holds it");
    Cursor inner{data + pos, length};
    pos += length;
    return inner;
  }
  bool done() const { return pos >= size; }
};

// A step between record numbers. Here FD is a byte of its own that adds 0xD00 (3328) and may
// repeat, so FD 05 gives 3333. The largest step without it is FC FF, 3327.
uint32_t difference(Cursor& at) {
  uint32_t value = 0;
  while (at.peek() == 0xFD) {
    at.byte();
    value += 0xD00;
  }
  return value + at.prefixed();
}
}  // namespace

Book::Book(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw BookError("cannot open " + path);
  bytes_.assign(std::istreambuf_iterator<char>(in), {});
  read();
}

Book Book::fromBytes(std::string bytes) {
  Book book;
  book.bytes_ = std::move(bytes);
  book.read();
  return book;
}

// The pointer leads into bytes_, so it holds only while those stay unchanged. read() makes sure
// that blocks_ whole blocks lie within the file, so a number that passes here has all its 4096
// bytes.
const unsigned char* Book::block(uint32_t number) const {
  if (number >= blocks_) throw BookError("block " + std::to_string(number) + " past the builder part");
  return reinterpret_cast<const unsigned char*>(bytes_.data()) + start_ + number * kBlock;
}

// Links count from 1 at the block of the header record (vhfl_blk and the
// first-word table, which count from 0, use block()).
const unsigned char* Book::link(uint32_t number) const {
  if (number == 0) throw BookError("a link names block 0");
  return block(number - 1);
}

// The offset is not checked: it must leave two bytes within the block.
uint16_t Book::field(size_t offset) const { return be16(block(0) + offset); }

// Two-byte codes start where the one-byte codes end. With codeN1_ at 0xC0, code 0xC105 is index
// 0x105, 261. The check keeps the unsigned subtraction from wrapping.
uint32_t Book::indexOfCode(uint32_t code) const {
  if (code < codeN1_ * 256) throw BookError("two-byte code below code_n1");
  return code - codeN1_ * 256;
}

// The order counts: codeN1_ must be set before any code is decoded, and readText matches field 54
// with the records found before readDataBlock uses it as the highest record number.
void Book::read() {
  if (bytes_.size() < kBlock || bytes_.size() % kBlock != 0)
    throw BookError("length is not a multiple of 4096");
  const auto* file = reinterpret_cast<const unsigned char*>(bytes_.data());
  start_ = size_t{be16(file)} * kBlock;
  if (start_ + kBlock > bytes_.size()) throw BookError("no builder part after the picture part");
  // block() refuses numbers from blocks_ on, so one block is granted until the header's own count
  // can be read.
  blocks_ = 1;
  const unsigned char* head = block(0);
  if (be16(head + 16) != 0x40F1 || be16(head + 18) != 0x4BF2) throw BookError("no book index header");
  blocks_ = field(22);
  if (start_ + size_t{blocks_} * kBlock > bytes_.size()) throw BookError("pagblks past the file's end");
  codeN1_ = head[20];
  readText();
  readTopics();
  readXref();
  readLemmas();
  readVocabulary();
}

void Book::readText() {
  const unsigned char* first = block(0);
  // The used parts of all text blocks are joined before decoding, so a record may run on from one
  // block into the next.
  std::string stream;
  uint16_t textBlock = field(58), textBlocks = field(56);
  for (uint32_t b = 0; b < textBlocks; ++b) {
    const unsigned char* at = link(textBlock + b);
    uint16_t used = be16(at + 2);
    if (be16(at) != 0 || used < 4 || used > kBlock) throw BookError("bad text block head");
    stream.append(reinterpret_cast<const char*>(at) + 4, used - 4);
  }
  Cursor text{reinterpret_cast<const unsigned char*>(stream.data()), stream.size()};
  uint16_t frequent = field(36), frequentAt = field(34);
  if (frequent > 0 && frequentAt + 2u * frequent > kBlock) throw BookError("frequent-word table past block 0");
  while (!text.done()) {
    Cursor record = text.slice(text.prefixed());
    Record lines;
    while (!record.done()) {
      Cursor codes = record.slice(record.prefixed());
      Line line;
      while (!codes.done()) {
        unsigned char c = codes.byte();
        // A byte below codeN1_ picks an entry of the frequent-word table in block 0, which holds
        // the word's two-byte code. Any other byte is the first half of such a code.
        if (c < codeN1_) {
          if (c >= frequent) throw BookError("one-byte code past the frequent-word table");
          line.push_back(indexOfCode(be16(first + frequentAt + 2 * c)));
        } else {
          line.push_back(indexOfCode(static_cast<uint32_t>(c) << 8 | codes.byte()));
        }
      }
      lines.push_back(std::move(line));
    }
    records_.push_back(std::move(lines));
  }
  if (records_.size() != field(54)) throw BookError("chunk_M differs from the records found");
  uint16_t at = field(52);
  if (at + 4u > kBlock) throw BookError("chunk_O past block 0");
  const unsigned char* table = first + at;
  uint16_t count = be16(table), second = be16(table + 2);
  // A zero count with a second field set means that the table has a block of its own. The offset
  // then becomes 0, so that the size check below measures from that block's start.
  if (count == 0 && second != 0) {
    table = link(second);
    at = 0;
  }
  count = be16(table);
  if (at + 4u + 2u * count > kBlock) throw BookError("chunk table past its block");
  for (uint16_t i = 0; i < count; ++i) chunks_.push_back(be16(table + 4 + 2 * i));
}

// The header has room for 248 topics: 104 + 4 + 2 * 248 is 604, where the lemma table starts. A
// linked block is full at 2046: 4 + 2 * 2046 is 4096.
void Book::readTopics() {
  const unsigned char* table = block(0) + 104;
  uint16_t count = be16(table), next = be16(table + 2);
  if (count > 248) throw BookError("more than 248 topics in the header");
  for (uint16_t i = 0; i < count; ++i) topics_.push_back(be16(table + 4 + 2 * i));
  // A next link of 0 ends the chain. The limit lets nine linked blocks through and stops a chain
  // that leads back into itself.
  for (int hops = 0; next != 0; ++hops) {
    if (hops > 8) throw BookError("topic blocks loop");
    const unsigned char* at = link(next);
    count = be16(at);
    next = be16(at + 2);
    if (count > 2046) throw BookError("more than 2046 topics in a topic block");
    for (uint16_t i = 0; i < count; ++i) topics_.push_back(be16(at + 4 + 2 * i));
  }
  if (topics_.size() != field(62)) throw BookError("tpmax differs from the topics found");
}

void Book::readXref() {
  const unsigned char* first = block(0);
  uint16_t entries = be16(first + 2204);
  std::vector<std::pair<uint16_t, uint16_t>> directory;
  // The directory stands either in the header itself or in consecutive blocks from field 28 on.
  // Its entries are five bytes apart: block number, first word's code, and a byte not read here.
  if (field(26) == 2204) {
    if (entries > 100) throw BookError("more than 100 directory entries in the header");
    for (uint16_t i = 0; i < entries; ++i)
      directory.emplace_back(be16(first + 2208 + 5 * i), be16(first + 2210 + 5 * i));
  } else {
    for (uint32_t b = field(28); directory.size() < entries; ++b) {
      const unsigned char* at = link(b);
      uint16_t count = be16(at);
      // A block without entries would not bring the loop nearer its end. 818 is what fits: 2 + 5 *
      // 818 is 4092.
      if (count == 0 || count > 818) throw BookError("bad cross-reference block");
      for (uint16_t i = 0; i < count; ++i)
        directory.emplace_back(be16(at + 2 + 5 * i), be16(at + 4 + 5 * i));
    }
  }
  for (const auto& [number, code] : directory) readDataBlock(number, code);
}

void Book::readDataBlock(uint32_t number, uint32_t firstCode) {
  const unsigned char* at = link(number);
  uint16_t used = be16(at + 2);
  if (be16(at) != 1 || used < 4 || used > kBlock) throw BookError("bad data block head");
  Cursor data{at + 4, used - 4u};
  // Entries give their word as a step from the entry before, starting at the directory's code, so
  // the first step must be 0. From index 10, steps 0, 3 and 1 name words 10, 13 and 14.
  uint32_t word = indexOfCode(firstCode);
  const uint32_t n = field(54);
  bool first = true;
  while (!data.done()) {
    Cursor entry = data.slice(data.prefixed());
    uint32_t step = entry.prefixed();
    if (first && step != 0) throw BookError("a block's first entry has a step");
    first = false;
    // Added before the filler test, so a filler's step counts towards the next word too.
    word += step;
    unsigned char form = entry.byte();
    if (form == 0x00) continue;  // a filler: data 00 FF
    std::vector<uint16_t>& list = xref_[word];
    if (form == 0xFF) {
      const unsigned char* bits = entry.data + entry.pos;
      size_t size = entry.size - entry.pos;
      // Bit r is counted from the high end of the first byte, and bit 0 is passed over: record 10
      // is 0x20 in the second byte. Records past the end of a short bitmap count as absent.
      for (uint32_t r = 1; r <= n && r / 8 < size; ++r)
        if (bits[r / 8] & (0x80 >> (r % 8))) list.push_back(static_cast<uint16_t>(r));
    } else if (form == 0xFE) {
      // This form names the records without the word. With five records, steps 2 and 2 leave out 2
      // and 4, so the list is 1, 3, 5.
      std::vector<bool> missing(n + 1, false);
      uint32_t r = 0;
      while (!entry.done()) {
        r += difference(entry);
        if (r > n) throw BookError("record past chunk_M");
        missing[r] = true;
      }
      for (uint32_t x = 1; x <= n; ++x)
        if (!missing[x]) list.push_back(static_cast<uint16_t>(x));
    } else {
      // There is no form byte here: the byte read belongs to the first difference and is put back.
      --entry.pos;
      uint32_t r = 0;
      while (!entry.done()) {
        r += difference(entry);
        if (r == 0 || r > n) throw BookError("record out of range");
        list.push_back(static_cast<uint16_t>(r));
      }
    }
  }
}

void Book::readLemmas() {
  // A word may have several base forms, so each pair is added beside earlier ones for the same
  // word.
  auto pairs = [&](const unsigned char* at, uint16_t count, uint16_t most) {
    if (count > most) throw BookError("more lemma pairs than their table holds");
    for (uint16_t i = 0; i < count; ++i)
      lemmas_.emplace(indexOfCode(be16(at + 4 * i)), indexOfCode(be16(at + 4 * i + 2)));
  };
  const unsigned char* table = block(0) + 604;
  uint16_t next = be16(table + 2);
  pairs(table + 4, be16(table), 398);
  for (int hops = 0; next != 0; ++hops) {
    if (hops > 100) throw BookError("lemma blocks loop");
    const unsigned char* at = link(next);
    next = be16(at + 2);
    pairs(at + 4, be16(at), 1022);
  }
}

namespace {
// The texts of the index numbers a word takes, from its variant bytes;
// returns how many it takes.
uint32_t variants(Cursor& at, uint32_t index, const Text& folded, std::map<uint32_t, Text>& words) {
  // The order fixes the numbers: small letters first, then all capitals, first capital and mixed
  // forms, each taking the next index if present.
  const uint32_t first = index;
  words[index++] = folded;
  if (!at.done() && at.peek() == 0x00) {
    at.byte();
    Text caps = folded;
    for (char& c : caps) c = static_cast<char>(upper(static_cast<unsigned char>(c)));
    words[index++] = caps;
  }
  if (!at.done() && at.peek() == 0x81) {
    at.byte();
    if (at.byte() != 0x00) throw BookError("bad first-capital variant");
    Text first = folded;
    if (!first.empty()) first[0] = static_cast<char>(upper(static_cast<unsigned char>(first[0])));
    words[index++] = first;
  }
  // The word is put in capitals and the k listed positions back in small letters: for "abc", 01 01
  // gives "AbC". Counts stop at 63 because a byte from 0x40 on can start the next word.
  while (!at.done() && at.peek() >= 1 && at.peek() <= 63) {
    unsigned k = at.byte();
    Text variant = folded;
    for (char& c : variant) c = static_cast<char>(upper(static_cast<unsigned char>(c)));
    for (unsigned i = 0; i < k; ++i) {
      unsigned position = at.byte();
      if (position >= variant.size()) throw BookError("variant position past the word");
      variant[position] = static_cast<char>(lower(static_cast<unsigned char>(variant[position])));
    }
    words[index++] = variant;
  }
  return index - first;
}

Text shortText(Cursor& at) {
  unsigned length = at.byte();
  Cursor text = at.slice(length);
  return Text(reinterpret_cast<const char*>(text.data), length);
}
}  // namespace

void Book::readVocabulary() {
  uint16_t firstBlock = field(40), count = field(46);
  for (uint32_t b = 0; b < count; ++b) {
    const unsigned char* at = block(firstBlock + b);
    uint16_t used = be16(at + 2);
    if (be16(at) != 0x0100 || used < 4 || used > kBlock) throw BookError("bad vocabulary block head");
    Cursor blockBytes{at + 4, used - 4u};
    while (!blockBytes.done()) {
      Cursor super = blockBytes.slice(blockBytes.prefixed());
      // This code and text are read only to get past them: each group brings its own first code
      // and word.
      super.word();
      shortText(super);
      while (!super.done()) {
        Cursor group = super.slice(super.prefixed());
        uint32_t index = indexOfCode(group.word());
        Text previous = shortText(group);
        // The first word is complete with its code and text: a group of one
        // word without variants has no bytes after them.
        for (bool firstWord = true; firstWord || !group.done(); firstWord = false) {
          if (!firstWord) {
            // A byte 0x40 + n keeps n letters of the previous word; without it the whole word is
            // kept. Then 0xC0 + m brings m new ones. After "walk", C3 "ing" gives "walking", then
            // 44 C2 "ed" gives "walked".
            size_t shared = previous.size();
            if (group.peek() >= 0x40 && group.peek() < 0x80) shared = group.byte() - 0x40u;
            unsigned char rest = group.byte();
            if (rest < 0xC0 || shared > previous.size()) throw BookError("bad front-compressed word");
            Cursor tail = group.slice(rest - 0xC0u);
            previous = previous.substr(0, shared) +
                       Text(reinterpret_cast<const char*>(tail.data), tail.size);
          }
          folded_.emplace(previous, index);
          // The next word's number follows the last variant of this one, so a miscounted variant
          // would shift the rest of the group.
          index += variants(group, index, previous, words_);
        }
      }
    }
  }
  // words_ is keyed by index number, so two entries with the same number count once and show up
  // here as a difference.
  if (words_.size() != field(44)) throw BookError("v_unique differs from the vocabulary entries found");
}

std::vector<uint32_t> Book::lemmasOf(uint32_t index) const {
  std::vector<uint32_t> out;
  auto [from, to] = lemmas_.equal_range(index);
  for (auto it = from; it != to; ++it) out.push_back(it->second);
  return out;
}

Text Book::wordText(uint32_t index) const {
  auto it = words_.find(index);
  return it != words_.end() ? it->second : Text();
}

int64_t Book::find(const Text& word) const {
  // Only small-letter forms are keys, so the word is folded first; the answer is the number of
  // that form, not of the variant asked for.
  auto it = folded_.find(lowerText(word));
  return it != folded_.end() ? int64_t{it->second} : -1;
}

}  // namespace qvx::bookread
