// The multi-word section: entries of several words in the order of their
// small forms, packed into blocks, and the attribute of each as a nibble
// stream behind an index of its blocks.
#include "multiword.h"

#include <algorithm>
#include <cstring>

#include "qvx/bytes.h"
#include "qvx/dict/multiword.h"
#include "wordsection.h"

namespace qvx::dictc {
namespace {

using namespace lex::multiword;

// Each entry is first turned into a Coded, and one failure ends the build with a message. The list
// is then sorted and thinned, and from there on an entry's number is its position in it. Word
// blocks and attribute index both name their first entry by that number, so the list must keep its
// order between the two loops. The output is assigned only at the end, so a refused build leaves
// the caller's buffer as it was.
struct Coded {
  std::vector<uint8_t> codes;
  uint8_t attribute;
  uint8_t words;
};

// The words of an entry in letter codes, joined by the blank.
bool codeEntry(const MultiWordEntry& m, Coded& out, std::string& error) {
  out = {{}, m.attribute ? uint8_t{1} : uint8_t{0}, 0};
  size_t start = 0;
  // The bound takes in the end of the text, so a blank at either end, a double blank or an empty
  // text yields an empty word and is refused: "a " comes round again with start 2 and finds
  // nothing.
  while (start <= m.text.size()) {
    size_t end = m.text.find(' ', start);
    if (end == std::string::npos) end = m.text.size();
    std::vector<uint8_t> word;
    if (end == start || !toLetterCodes(m.text.substr(start, end - start), word))
      return error = "no letter codes for the multi-word entry \"" + m.text + "\"", false;
    if (out.words) out.codes.push_back(kJoin);
    out.codes.insert(out.codes.end(), word.begin(), word.end());
    ++out.words;
    start = end + 1;
  }
  if (out.words < 2) return error = "\"" + m.text + "\" is one word, not a multi-word entry", false;
  if (out.codes.size() > kMaxEntry) return error = "the multi-word entry \"" + m.text + "\" passes 255 letters", false;
  return true;
}

// Fills up the last block with zeros; an empty buffer or one that ends on a block boundary stays
// as it is. With blocks of 2048, 2049 bytes become 4096.
void padBlock(std::vector<uint8_t>& out, uint32_t blockSize) {
  out.resize((out.size() + blockSize - 1) / blockSize * blockSize, 0);
}

}  // namespace

bool buildMultiWordSection(const std::vector<MultiWordEntry>& entries, uint32_t blockSize,
                           std::vector<uint8_t>& out, std::string& error) {
  std::vector<Coded> coded(entries.size());
  for (size_t i = 0; i < entries.size(); ++i)
    if (!codeEntry(entries[i], coded[i], error)) return false;
  // Sorting by small form brings equal ones side by side, which std::unique needs. The codes break
  // ties, and for identical codes the stable sort lets the attribute given first win.
  std::stable_sort(coded.begin(), coded.end(), [](const Coded& a, const Coded& b) {
    std::vector<uint8_t> ka = sortKey(a.codes), kb = sortKey(b.codes);
    return ka != kb ? ka < kb : a.codes < b.codes;
  });
  // The search compares small forms: of entries equal there the first stays.
  coded.erase(std::unique(coded.begin(), coded.end(),
                          [](const Coded& a, const Coded& b) { return sortKey(a.codes) == sortKey(b.codes); }),
              coded.end());
  if (coded.size() > 0xFFFF) return error = "more than 65535 multi-word entries", false;
  // Checked before packing, since the loop below opens a fresh block but never splits an entry.
  if (std::any_of(coded.begin(), coded.end(),
                  [&](const Coded& c) { return kBlockEntries + c.codes.size() + 1 > blockSize; }))
    return error = "a multi-word entry is longer than a block", false;

  std::vector<uint8_t> words;  // the word blocks
  // Counts as full, so the first entry opens a block; an empty list opens none.
  size_t used = blockSize;
  uint8_t longest = 0, most = 0;
  for (size_t i = 0; i < coded.size(); ++i) {
    const Coded& c = coded[i];
    if (used + 1 + c.codes.size() > blockSize) {
      padBlock(words, blockSize);
      words.resize(words.size() + kBlockEntries);
      putBe24(words.data() + words.size() - kBlockEntries + kBlockFirstEntry, static_cast<uint32_t>(i));
      used = kBlockEntries;
    }
    words.push_back(static_cast<uint8_t>(c.codes.size()));
    words.insert(words.end(), c.codes.begin(), c.codes.end());
    used += 1 + c.codes.size();
    longest = std::max(longest, static_cast<uint8_t>(c.codes.size()));
    most = std::max(most, c.words);
  }
  padBlock(words, blockSize);

  // Attributes: per entry the count 1 and the stored nibble (the attribute
  // inverted), two nibbles, so a block holds blockSize entries.
  std::vector<uint8_t> index(kIndexEntries, 0), data;
  // Rounded up: 5000 entries in blocks of 2048 take 3 blocks, whose index names entries 0, 2048
  // and 4096.
  size_t dataBlocks = (coded.size() + blockSize - 1) / blockSize;
  if (kIndexEntries + 3 * dataBlocks > blockSize) return error = "the multi-word attribute index passes a block", false;
  for (size_t i = 0; i < coded.size(); ++i) {
    if (i % blockSize == 0) {
      padBlock(data, blockSize);
      index.resize(index.size() + 3);
      putBe24(index.data() + index.size() - 3, static_cast<uint32_t>(i));
    }
    // One byte holds both nibbles: 0x10 for an entry with the attribute, 0x11 for one without.
    data.push_back(static_cast<uint8_t>(0x10 | (coded[i].attribute ? 0 : 1)));
  }
  padBlock(data, blockSize);
  putBe16(index.data() + kIndexCount, static_cast<uint16_t>(dataBlocks));
  padBlock(index, blockSize);

  std::vector<uint8_t> head(blockSize, 0);
  std::memcpy(head.data(), kMark, sizeof kMark);
  putBe16(head.data() + kEntryCount, static_cast<uint16_t>(coded.size()));
  // Fits 16 bits because every word block holds at least one entry and there are at most 65535.
  putBe16(head.data() + kWordBlocks, static_cast<uint16_t>(words.size() / blockSize));
  head[kLongestEntry] = longest;
  head[kMostWords] = most;
  out = head;
  out.insert(out.end(), words.begin(), words.end());
  out.insert(out.end(), index.begin(), index.end());
  out.insert(out.end(), data.begin(), data.end());
  return true;
}

}  // namespace qvx::dictc
