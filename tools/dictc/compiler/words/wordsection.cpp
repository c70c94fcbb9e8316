// The word section: words front-coded in nibbles into blocks that end with
// up to three index points, the first-letter table, the block key index,
// the letter table, alphabet map, endings, stem classes and stop list.
#include "wordsection.h"

#include "lettercoder.h"

#include <algorithm>
#include <array>
#include <map>

#include "qvx/dict/dictformat.h"
#include "qvx/lexkern/lettercode.h"
#include "qvx/dict/wordsection.h"
#include "qvx/bytes.h"

namespace qvx::dictc {
namespace {

using namespace lex::wordfmt;
using lex::dictfmt::put16;
using lex::dictfmt::put32;

constexpr size_t kMaxLetters = 64;
constexpr uint32_t kMaxPointField = 0xFFF;

// The count sits in the low three bits below the flag; 7 means "7 or more", and pushExtension must
// then write the rest.
void pushCount(Nibbles& n, uint8_t flag, size_t count) {
  n.push_back(static_cast<uint8_t>(flag | std::min<size_t>(count, 7)));
}
// Writes what the count nibble could not hold, in steps of 15 closed by a nibble below 15: 7 gives
// 0, 25 gives 15 3, and 22 gives 15 0, since the closing nibble is needed even when nothing is
// left.
void pushExtension(Nibbles& n, size_t count) {
  if (count < 7) return;
  for (count -= 7; count >= 15; count -= 15) n.push_back(15);
  n.push_back(static_cast<uint8_t>(count));
}

// The word blocks' letter table: the letters the entries use most.
LetterCoder lettersOf(const std::vector<SectionWord>& words) {
  // The count is over whole words, before front coding, so prefixes that the blocks later leave
  // out weigh in too.
  std::array<size_t, 256> freq{};
  for (const SectionWord& w : words)
    for (uint8_t c : w.codes) ++freq[c];
  return LetterCoder(freq);
}

// Nibble order: letters taken over, own letters, the extensions of both, the value, then the own
// letters themselves. A word without a value that takes over 3 letters and adds 2 starts with 3
// 10.
Nibbles encodeEntry(const SectionWord& w, size_t takeOver, const LetterCoder& letters) {
  Nibbles n;
  size_t own = w.codes.size() - takeOver;
  pushCount(n, w.value ? 8 : 0, takeOver);
  // The flag is set in every entry here, so two zero nibbles, as in a block's padding, never begin
  // an entry.
  pushCount(n, 8, own);
  pushExtension(n, takeOver);
  pushExtension(n, own);
  // A value of 0 takes no nibbles; the flag in the first nibble tells whether one follows. 20 is
  // written as 15 5, and 15 as 15 0.
  if (w.value) {
    size_t v = w.value;
    for (; v >= 15; v -= 15) n.push_back(15);
    n.push_back(static_cast<uint8_t>(v));
  }
  for (size_t i = takeOver; i < w.codes.size(); ++i) letters.push(n, w.codes[i]);
  return n;
}

// Compares the codes as spelled, not the sort keys, because a letter taken over must be exactly
// the previous word's letter, case included.
size_t commonPrefix(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return i;
}

// The offset counts nibbles from the start of the block, the number counts the entries before the
// point.
struct Point {
  uint32_t offset;
  uint32_t number;
};

// Packs the words into blocks; firstOfBlock gets each block's first word.
class BlockWriter {
 public:
  // area_ counts nibbles, not bytes, hence the factor 2. The letter coder is held by reference and
  // must outlive the writer.
  BlockWriter(uint32_t blockSize, const LetterCoder& letters)
      : blockSize_(blockSize), area_(2 * (blockSize - kBlockTail)), letters_(letters) {}

  // Tries the open block first and starts a new one when the entry does not fit. Words must come
  // in order, with `previous` the word added just before, since the taken-over prefix is read from
  // it.
  bool add(size_t index, const SectionWord& w, const SectionWord* previous, std::string& error) {
    Nibbles full = encodeEntry(w, 0, letters_);
    // Checked against the full form, because any word may have to open a block, where nothing can
    // be taken over.
    if (full.size() > area_) return error = "a word does not fit in a block", false;
    // The limit keeps the entry number of an index point within its 12 bits.
    if (open_ && entriesInBlock_ < kMaxPointField) {
      size_t take = previous ? commonPrefix(previous->codes, w.codes) : 0;
      Nibbles coded = encodeEntry(w, take, letters_);
      // The points divide the area evenly: with three points and 400 nibbles, they go to the first
      // entries that start at or after nibbles 100, 200 and 300.
      bool wantsPoint = points_.size() < kIndexPoints &&
                        nibbles_.size() >= (points_.size() + 1) * area_ / (kIndexPoints + 1);
      // An entry at a point is written in full, so that reading can start there without the words
      // before it. If only the shorter coded form still fits, the entry goes in without a point.
      if (wantsPoint && nibbles_.size() + full.size() <= area_) {
        points_.push_back({static_cast<uint32_t>(nibbles_.size()), entriesInBlock_});
        return append(full);
      }
      if (nibbles_.size() + coded.size() <= area_) return append(coded);
    }
    // finishBlock clears open_, so it must run before the flag is set for the new block.
    finishBlock();
    open_ = true;
    firstOfBlock.push_back(index);
    return append(full);
  }
  void finishBlock() {
    // Nothing is open before the first word, and an empty word list therefore writes no block.
    if (!open_) return;
    nibbles_.resize(area_, 0);
    size_t at = out.size();
    out.resize(at + blockSize_, 0);
    for (size_t i = 0; i < area_; i += 2) out[at + i / 2] = static_cast<uint8_t>(nibbles_[i] << 4 | nibbles_[i + 1]);
    for (size_t k = 0; k < points_.size(); ++k) {
      // The points are laid from the end of the block backwards, the first one in the last bytes.
      // Each packs two 12-bit fields into three bytes: offset 0x123 and number 0x045 become 12 30
      // 45.
      uint8_t* p = out.data() + at + blockSize_ - kIndexPointSize * (k + 1);
      p[0] = static_cast<uint8_t>(points_[k].offset >> 4);
      p[1] = static_cast<uint8_t>((points_[k].offset & 15) << 4 | points_[k].number >> 8);
      p[2] = static_cast<uint8_t>(points_[k].number);
    }
    nibbles_.clear();
    points_.clear();
    entriesInBlock_ = 0;
    open_ = false;
  }

  std::vector<uint8_t> out;
  // Indexes into the word list in rising order, one for each block, so its size is also the block
  // count.
  std::vector<size_t> firstOfBlock;

 private:
  bool append(const Nibbles& n) {
    nibbles_.insert(nibbles_.end(), n.begin(), n.end());
    ++entriesInBlock_;
    return true;
  }
  uint32_t blockSize_;
  size_t area_;
  const LetterCoder& letters_;
  Nibbles nibbles_;
  std::vector<Point> points_;
  uint32_t entriesInBlock_ = 0;
  bool open_ = false;
};

void push16(std::vector<uint8_t>& v, uint32_t value) { qvx::appendBe16(v, static_cast<uint16_t>(value)); }

// A table of 16-bit offsets (from the section start) followed by its records.
bool appendOffsetTable(std::vector<uint8_t>& t, const std::vector<std::vector<uint8_t>>& records,
                       uint16_t offsetField, uint16_t countField, std::string& error) {
  // With the table starting at 400 and two records of 3 and 4 bytes, the offsets stand at 400 and
  // 402 and read 404 and 407.
  size_t at = t.size();
  size_t next = at + 2 * records.size();
  put16(t.data() + countField, static_cast<uint16_t>(records.size()));
  put16(t.data() + offsetField, static_cast<uint16_t>(at));
  t.resize(next, 0);
  for (size_t i = 0; i < records.size(); ++i) {
    if (t.size() > 0xFFFF) return error = "the word section's tables exceed 64 KiB", false;
    // t.data() is taken anew in each round because the insert below may move the buffer.
    put16(t.data() + at + 2 * i, static_cast<uint16_t>(t.size()));
    t.insert(t.end(), records[i].begin(), records[i].end());
  }
  return true;
}

// Fails on empty text too, so a caller that allows an empty ending has to test for it first.
bool toCodes(const std::string& text, std::vector<uint8_t>& codes, std::string& error) {
  if (toLetterCodes(text, codes) && codes.size() <= kMaxLetters) return true;
  error = "no letter codes (or more than 64) for \"" + text + "\"";
  return false;
}

// Ending records and the net length change each makes.
bool endingRecords(const CompileOptions& o, std::vector<std::vector<uint8_t>>& records,
                   std::vector<int>& net, std::string& error) {
  for (const EndingRecord& r : o.endings) {
    std::vector<uint8_t> codes;
    if (!r.letters.empty() && !toCodes(r.letters, codes, error)) return false;
    std::vector<uint8_t> rec{static_cast<uint8_t>(codes.size()), r.change};
    rec.insert(rec.end(), codes.begin(), codes.end());
    records.push_back(rec);
    // How many letters the change takes from the stem; doubling adds one, hence -1. An ending of
    // two letters has net length 3 with doubling and 1 when a letter is dropped.
    int removed = r.change == kChangeDouble ? -1 : r.change == kChangeDropBefore ? 1 : r.change;
    net.push_back(static_cast<int>(codes.size()) - removed);
  }
  return true;
}

bool stemClassRecords(const CompileOptions& o, const std::vector<int>& net,
                      std::vector<std::vector<uint8_t>>& records, std::string& error) {
  // A copy, because the sort below must not touch the options.
  for (std::vector<uint16_t> endings : o.stemClasses) {
    if (endings.empty() || endings.size() > 255) return error = "a stem class needs 1-255 endings", false;
    for (uint16_t k : endings)
      if (k >= net.size() || k > 255) return error = "a stem class names an unknown ending", false;
    // Shorter forms first: the engine ends a class's list at a form longer than the word.
    std::stable_sort(endings.begin(), endings.end(), [&](uint16_t a, uint16_t b) { return net[a] < net[b]; });
    // After the sort the first and last ending have the smallest and largest net length, so the
    // record starts with the count and the range of length changes, as signed bytes.
    std::vector<uint8_t> rec{static_cast<uint8_t>(endings.size()),
                             static_cast<uint8_t>(static_cast<int8_t>(net[endings.front()])),
                             static_cast<uint8_t>(static_cast<int8_t>(net[endings.back()]))};
    for (uint16_t k : endings) rec.push_back(static_cast<uint8_t>(k));
    records.push_back(rec);
  }
  return true;
}

// 32 offsets by first letter, then the runs of fixed-length sorted keys.
bool appendStopList(std::vector<uint8_t>& t, const CompileOptions& o, std::string& error) {
  if (o.stopWords.empty()) return true;
  std::map<int, std::vector<std::vector<uint8_t>>> runs;
  size_t keyLength = 1;
  for (const std::string& word : o.stopWords) {
    std::vector<uint8_t> codes;
    if (!toCodes(word, codes, error)) return false;
    if (codes.empty()) continue;
    codes = sortKey(codes);
    keyLength = std::max(keyLength, codes.size());
    // Bit 7 is ignored and codes from 31 up share the last run: 5 and 0x85 go to run 5, 40 goes to
    // run 31.
    runs[std::min(codes[0] & 0x7F, 31)].push_back(codes);
  }
  size_t at = t.size();
  put16(t.data() + kStopList, static_cast<uint16_t>(at));
  put16(t.data() + kStopKeyLength, static_cast<uint16_t>(keyLength));
  t.resize(at + 2 * kStopLetters, 0);
  for (size_t letter = 0; letter < kStopLetters; ++letter) {
    // A letter without stop words gets the same offset as the next one, which marks its run as
    // empty.
    put16(t.data() + at + 2 * letter, static_cast<uint16_t>(t.size()));
    auto& keys = runs[static_cast<int>(letter)];
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    for (auto key : keys) {
      // No letter has code 0, so the padding cannot be mistaken for one and keeps the sorted
      // order.
      key.resize(keyLength, 0);
      t.insert(t.end(), key.begin(), key.end());
    }
  }
  if (t.size() > 0xFFFF) return error = "the word section's tables exceed 64 KiB", false;
  put16(t.data() + kStopListEnd, static_cast<uint16_t>(t.size()));
  return true;
}

// Writes one 8-byte record for each run of words with the same small first letter: letter, block,
// flag, and a 3-byte word position. Relies on sorted, non-empty words; an unsorted list would give
// a letter several records.
void appendFirstLetters(std::vector<uint8_t>& t, const std::vector<SectionWord>& words,
                        const BlockWriter& blocks, uint32_t firstBlock) {
  put16(t.data() + kFirstLetters, static_cast<uint16_t>(t.size()));
  uint16_t count = 0;
  auto record = [&](uint8_t letter, uint32_t block, bool opens, uint32_t position) {
    t.push_back(letter);
    push16(t, block);
    push16(t, opens ? kGroupStartsBlock : 0);
    t.push_back(static_cast<uint8_t>(position >> 16));
    push16(t, position & 0xFFFF);
    ++count;
  };
  size_t block = 0;
  for (size_t i = 0; i < words.size(); ++i) {
    while (block + 1 < blocks.firstOfBlock.size() && blocks.firstOfBlock[block + 1] <= i) ++block;
    uint8_t letter = lex::kSmallMap[words[i].codes[0]];
    if (i > 0 && lex::kSmallMap[words[i - 1].codes[0]] == letter) continue;
    record(letter, static_cast<uint32_t>(firstBlock + block), blocks.firstOfBlock[block] == i,
           static_cast<uint32_t>(i));
  }
  // The closing record points one past the last block and word, so the end of each group can be
  // read from the record after it.
  record(0, static_cast<uint32_t>(firstBlock + blocks.firstOfBlock.size()), true,
         static_cast<uint32_t>(words.size()));
  put16(t.data() + kFirstLetterCount, count);
}

// Each record is a block's first word as a key of fixed length, then that word's index in four
// bytes, high byte first.
void appendKeyIndex(std::vector<uint8_t>& t, const std::vector<SectionWord>& words,
                    const BlockWriter& blocks, uint16_t keySize) {
  put16(t.data() + kKeyIndex, static_cast<uint16_t>(t.size()));
  put16(t.data() + kKeySize, keySize);
  for (size_t first : blocks.firstOfBlock) {
    std::vector<uint8_t> key = sortKey(words[first].codes);
    // The first letter is dropped because the first-letter table already gives it. With key size
    // 4, "haus" is stored as a, u, s, 0.
    key.erase(key.begin());
    key.resize(keySize, 0);
    t.insert(t.end(), key.begin(), key.end());
    t.push_back(static_cast<uint8_t>(first >> 24));
    t.push_back(static_cast<uint8_t>(first >> 16));
    push16(t, first & 0xFFFF);
  }
}

}  // namespace

std::vector<uint8_t> sortKey(const std::vector<uint8_t>& codes) {
  std::vector<uint8_t> key(codes);
  for (uint8_t& c : key) c = lex::kSmallMap[c];
  return key;
}

bool buildWordSection(const std::vector<SectionWord>& words, const CompileOptions& o,
                      uint32_t firstBlock, WordSection& out, std::string& error) {
  if (o.keySize < 1 || o.keySize > kMaxLetters) return error = "key size must be 1-64", false;
  if (o.blockSize < kBlockTail + 16) return error = "the word section needs blocks of 32 bytes or more", false;
  // The letter table needs the counts of all words, so it is made before the first entry is coded.
  LetterCoder letters = lettersOf(words);
  BlockWriter blocks(o.blockSize, letters);
  size_t longest = 0;
  for (size_t i = 0; i < words.size(); ++i) {
    longest = std::max(longest, words[i].codes.size());
    if (!blocks.add(i, words[i], i ? &words[i - 1] : nullptr, error)) return false;
  }
  blocks.finishBlock();
  // The sum is tested, not just the count, because the closing first-letter record stores it in 16
  // bits.
  if (firstBlock + blocks.firstOfBlock.size() > 0xFFFF)
    return error = "the dictionary needs more than 65535 blocks", false;

  // The header starts as zeros, so without stop words the fields of the stop list stay 0.
  std::vector<uint8_t> t(kHeaderSize, 0);
  std::copy(kMark, kMark + 4, t.begin());
  put16(t.data() + kMaxWordLength, static_cast<uint16_t>(longest));
  put16(t.data() + kBlockSize, static_cast<uint16_t>(o.blockSize));
  put16(t.data() + kFirstBlock, static_cast<uint16_t>(firstBlock));
  put16(t.data() + kBlockCount, static_cast<uint16_t>(blocks.firstOfBlock.size()));
  put32(t.data() + kEntryCount, static_cast<uint32_t>(words.size()));
  put16(t.data() + kLetterTable, static_cast<uint16_t>(t.size()));
  t.insert(t.end(), letters.table.begin(), letters.table.end());
  put16(t.data() + kAlphabetMap, static_cast<uint16_t>(t.size()));
  for (int c = 0; c < 256; ++c) t.push_back(static_cast<uint8_t>(c));
  appendFirstLetters(t, words, blocks, firstBlock);
  std::vector<std::vector<uint8_t>> endings, classes;
  std::vector<int> net;
  // The endings go first: the classes are checked and sorted by the net lengths collected there.
  if (!endingRecords(o, endings, net, error) || !stemClassRecords(o, net, classes, error)) return false;
  if (!appendOffsetTable(t, endings, kEndings, kEndingCount, error) ||
      !appendOffsetTable(t, classes, kStemClasses, kStemClassCount, error) ||
      !appendStopList(t, o, error))
    return false;
  // The key index last: it grows with the word blocks and only its start
  // needs a 16-bit offset.
  if (t.size() > 0xFFFF) return error = "the word section's tables exceed 64 KiB", false;
  appendKeyIndex(t, words, blocks, o.keySize);
  // The output is set only here, so a failed build leaves the caller's section as it was.
  out.tables = std::move(t);
  out.blocks = std::move(blocks.out);
  return true;
}

}  // namespace qvx::dictc
