// The JS writer: the words as a character tree laid out in pages of 256
// entries of 9 bytes (each entry followed by its subtree), an index of the
// first characters, and the scheme's category tables, behind a 512-byte
// big-endian header.
#include <algorithm>
#include <cstring>
#include <string>

#include "qvx/dict/dictformat.h"
#include "qvx/dictc/japanese.h"
#include "scheme.h"

namespace qvx::dictc::ja {
namespace {

constexpr size_t kHeaderSize = 512;
constexpr size_t kEntrySize = 9;
constexpr size_t kPageEntries = 256;
constexpr size_t kPageSize = kEntrySize * kPageEntries;
constexpr size_t kIndexEntry = 6;
constexpr size_t kTableBlock = 16;
constexpr uint8_t kContent = 32;
constexpr uint8_t kLanguageIndex = 30;  // 10564 in the header's language list

void be16(std::vector<uint8_t>& f, size_t at, uint16_t v) {
  f[at] = static_cast<uint8_t>(v >> 8);
  f[at + 1] = static_cast<uint8_t>(v);
}
void le16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void le32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint16_t codeAt(const std::string& w, size_t i) {
  return static_cast<uint16_t>(static_cast<uint8_t>(w[i]) << 8 | static_cast<uint8_t>(w[i + 1]));
}

// One tree entry before it is written.
struct Entry {
  uint16_t code;
  uint32_t subtree;  // entries from this one to the end of its subtree
  uint64_t categories;
  bool last;         // last of its siblings
};

// Lays out the subtree of the words [from, to) that share their first
// `depth` characters, in preorder; the words are sorted and unique.
void layOut(const std::vector<JaWord>& w, size_t from, size_t to, size_t depth, std::vector<Entry>& out) {
  size_t i = from;
  while (i < to) {
    if (w[i].bytes.size() == depth) {  // the word that ends at the parent
      ++i;
      continue;
    }
    uint16_t code = codeAt(w[i].bytes, depth);
    size_t j = i;
    while (j < to && w[j].bytes.size() > depth && codeAt(w[j].bytes, depth) == code) ++j;
    size_t self = out.size();
    out.push_back({code, 0, 0, false});
    if (w[i].bytes.size() == depth + 2) out[self].categories = w[i].categories;
    layOut(w, i, j, depth + 2, out);
    out[self].subtree = static_cast<uint32_t>(out.size() - self);
    i = j;
    if (i >= to) out[self].last = true;
  }
}

void writeEntry(uint8_t* p, const Entry& e, bool top) {
  le16(p, e.code);
  // A sibling's distance is the entries of this one's subtree; the first
  // characters are reached through the index, so theirs is 0.
  le16(p + 2, top || e.last ? 0 : static_cast<uint16_t>(e.subtree));
  p[4] = e.subtree == 1 ? 1 : 0;
  for (int c = 1; c <= kMaxJsCategory; ++c)
    if (e.categories >> (c - 1) & 1) p[5 + (c - 1) / 8] |= static_cast<uint8_t>(0x80 >> ((c - 1) % 8));
}

// Sorted by bytes (the order of the codes), one entry a word with the
// categories of its entries merged.
bool prepare(const std::vector<JaWord>& words, std::vector<JaWord>& sorted, std::string& error) {
  for (const JaWord& w : words) {
    if (w.bytes.empty() || w.bytes.size() % 2 != 0) return error = "a word of no whole double-byte characters", false;
    for (size_t i = 0; i < w.bytes.size(); i += 2)
      if (static_cast<uint8_t>(w.bytes[i]) < 0x81) return error = "a word with a single-byte character", false;
    if (w.categories >> kMaxJsCategory) return error = "a category past 32", false;
  }
  sorted = words;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const JaWord& a, const JaWord& b) { return a.bytes < b.bytes; });
  std::vector<JaWord> merged;
  for (const JaWord& w : sorted) {
    if (!merged.empty() && merged.back().bytes == w.bytes) merged.back().categories |= w.categories;
    else merged.push_back(w);
  }
  sorted.swap(merged);
  return true;
}

size_t blocksOf(size_t bytes, size_t block) { return (bytes + block - 1) / block; }

}  // namespace

bool writeJsDictionary(const std::vector<JaWord>& words, const JsOptions& o, std::vector<uint8_t>& out,
                       std::string& error) {
  if (o.level < 21 || o.level > 23) return error = "level must be 21-23", false;
  if (o.blockSize < 16 || o.blockSize > 2048) return error = "block size must be 16-2048", false;
  std::vector<JaWord> sorted;
  if (!prepare(words, sorted, error)) return false;
  std::vector<Entry> entries;
  layOut(sorted, 0, sorted.size(), 0, entries);
  // The first characters, in code order, and where each stands.
  std::vector<std::pair<uint16_t, uint32_t>> index;
  std::vector<bool> top(entries.size(), false);
  for (size_t e = 0; e < entries.size(); e += entries[e].subtree) {
    index.emplace_back(entries[e].code, static_cast<uint32_t>(e));
    top[e] = true;
  }
  for (size_t e = 0; e < entries.size(); ++e)
    if (!top[e] && !entries[e].last && entries[e].subtree > 0xFFFF)
      return error = "a subtree of more than 65,535 entries", false;
  if (index.size() > 0xFFFF) return error = "more than 65,535 first characters", false;
  size_t pages = std::max<size_t>(1, blocksOf(entries.size(), kPageEntries));
  if (pages > 0x10000) return error = "more than 65,536 tree pages", false;

  const SchemeTables t = schemeTables();
  const std::vector<uint8_t>* tables[4] = {&t.a, &t.b, &t.c, &t.d};
  const uint16_t sizes[4] = {8, 2, 2, 20};
  size_t B = o.blockSize;
  size_t tableBytes = kTableBlock + t.a.size() + t.b.size() + t.c.size() + t.d.size();
  size_t tableBlock = blocksOf(kHeaderSize, B);
  size_t indexBlock = tableBlock + blocksOf(tableBytes, B);
  size_t pageBlock = indexBlock + blocksOf(std::max<size_t>(1, index.size() * kIndexEntry), B);
  if (pageBlock > 0xFFFF) return error = "the tree's first block lies past block 65,535", false;
  out.assign(pageBlock * B + pages * kPageSize, 0);

  out[0] = lex::dictfmt::kJapaneseIndexKindByte;
  out[1] = kContent;
  out[2] = o.level;
  out[3] = kLanguageIndex;
  be16(out, 14, static_cast<uint16_t>(B));
  be16(out, 94, kJapanese);
  be16(out, 436, static_cast<uint16_t>(indexBlock));
  be16(out, 438, static_cast<uint16_t>(index.size()));
  be16(out, 442, static_cast<uint16_t>(pageBlock));
  be16(out, 445, static_cast<uint16_t>(pages - 1));
  be16(out, 450, static_cast<uint16_t>(tableBlock));

  uint8_t* at = out.data() + tableBlock * B;
  for (int i = 0; i < 4; ++i) {
    le16(at + 4 * i, static_cast<uint16_t>(tables[i]->size() / sizes[i]));
    le16(at + 4 * i + 2, sizes[i]);
  }
  at += kTableBlock;
  for (const std::vector<uint8_t>* table : tables) {
    std::memcpy(at, table->data(), table->size());
    at += table->size();
  }
  at = out.data() + indexBlock * B;
  for (const auto& [code, position] : index) {
    le16(at, code);
    le32(at + 2, position);
    at += kIndexEntry;
  }
  for (size_t e = 0; e < entries.size(); ++e)
    writeEntry(out.data() + pageBlock * B + e * kEntrySize, entries[e], top[e]);
  return true;
}

}  // namespace qvx::dictc::ja
