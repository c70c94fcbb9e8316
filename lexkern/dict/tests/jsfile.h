// A small writer of indexed Japanese dictionaries for the tests: words with
// their category masks laid out as the tree the look-up walks, with the
// header, table block, index and tree pages.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "dict/japanese/jadict.h"

namespace qvx::lex::test {

// Each vector must hold a whole number of entries, because write() gets the count by dividing its
// length by the entry size.
struct JsTables {
  std::vector<uint8_t> a, b, c, d;  // entries of 8, 2, 2 and 20 bytes, little-endian
};

struct JsFileOptions {
  // Sections are addressed by block number, so this must divide kJsHeaderSize for the table block
  // to start where the header says.
  uint16_t blockSize = 64;
  uint16_t language = kJapanese;
  uint32_t minPages = 1;  // pad the tree to this many pages at least
  JsTables tables;
};

class JsFileWriter {
 public:
  // `word` is Shift-JIS double-byte text; the mask's high bit is category 1.
  void add(const std::string& word, uint32_t mask) {
    // Missing nodes on the path are created with mask 0, so a prefix is no word until it is added
    // itself; adding a word twice keeps the later mask.
    Node* n = &root_;
    for (size_t i = 0; i + 1 < word.size(); i += 2)
      n = &n->kids[static_cast<uint16_t>(uint8_t(word[i]) << 8 | uint8_t(word[i + 1]))];
    n->mask = mask;
  }

  std::vector<uint8_t> write(const JsFileOptions& o = {}) const {
    std::vector<uint8_t> tree;
    std::vector<std::pair<uint16_t, uint32_t>> index;
    for (const auto& [code, kid] : root_.kids) {
      // The index holds entry numbers, not byte offsets: the tree's size over 9 bytes an entry.
      index.emplace_back(code, static_cast<uint32_t>(tree.size() / 9));
      // No sibling link at the top level, since each first character is reached through its index
      // row.
      lay(tree, code, kid, false);
    }
    // Rounded up to pages of 256 entries: 257 entries give (257 + 255) / 256 = 2.
    uint32_t pages = static_cast<uint32_t>((tree.size() / 9 + 255) / 256);
    if (pages < o.minPages) pages = o.minPages;
    tree.resize(size_t{pages} * kJsPageSize);

    const JsTables& t = o.tables;
    std::vector<uint8_t> block(16);
    const std::vector<uint8_t>* tabs[4] = {&t.a, &t.b, &t.c, &t.d};
    const uint16_t sizes[4] = {8, 2, 2, 20};
    for (int i = 0; i < 4; ++i) {
      le16(block, 4 * i, static_cast<uint16_t>(tabs[i]->size() / sizes[i]));
      le16(block, 4 * i + 2, sizes[i]);
      block.insert(block.end(), tabs[i]->begin(), tabs[i]->end());
    }
    const size_t b = o.blockSize;
    std::vector<uint8_t> f(kJsHeaderSize);
    f[0] = 0x16;
    f[2] = 23;
    be16(f, 14, o.blockSize);
    be16(f, 94, o.language);
    be16(f, 450, static_cast<uint16_t>(f.size() / b));
    append(f, block, b);
    be16(f, 436, static_cast<uint16_t>(f.size() / b));
    be16(f, 438, static_cast<uint16_t>(index.size()));
    std::vector<uint8_t> idx(index.size() * 6);
    for (size_t i = 0; i < index.size(); ++i) {
      le16(idx, 6 * i, index[i].first);
      le32(idx, 6 * i + 2, index[i].second);
    }
    append(f, idx, b);
    be16(f, 442, static_cast<uint16_t>(f.size() / b));
    // The last page's number is stored, not the count, so one page is written as 0.
    be16(f, 445, static_cast<uint16_t>(pages - 1));
    f.insert(f.end(), tree.begin(), tree.end());
    return f;
  }

 private:
  struct Node {
    uint32_t mask = 0;
    std::map<uint16_t, Node> kids;
  };
  Node root_;

  // Counts the node itself too, which makes it the distance in entries to the next sibling.
  static size_t count(const Node& n) {
    size_t c = 1;
    for (const auto& [code, kid] : n.kids) c += count(kid);
    return c;
  }
  // One entry and its subtree; `hasNext` says whether a sibling follows.
  static void lay(std::vector<uint8_t>& tree, uint16_t code, const Node& n, bool hasNext) {
    size_t at = tree.size();
    tree.resize(at + 9);
    le16(tree, at, code);
    le16(tree, at + 2, hasNext ? static_cast<uint16_t>(count(n)) : 0);
    tree[at + 4] = n.kids.empty() ? 1 : 0;
    // The mask is stored high byte first, unlike the code and link: category 1, 0x80000000, puts
    // 0x80 in byte 5.
    for (int i = 0; i < 4; ++i) tree[at + 5 + i] = static_cast<uint8_t>(n.mask >> (24 - 8 * i));
    for (auto it = n.kids.begin(); it != n.kids.end(); ++it) lay(tree, it->first, it->second, std::next(it) != n.kids.end());
  }
  static void append(std::vector<uint8_t>& f, const std::vector<uint8_t>& part, size_t b) {
    f.insert(f.end(), part.begin(), part.end());
    // Zero-pads to a whole block: 70 bytes with b = 64 become 128.
    f.resize((f.size() + b - 1) / b * b);
  }
  static void be16(std::vector<uint8_t>& f, size_t at, uint16_t v) {
    f[at] = static_cast<uint8_t>(v >> 8);
    f[at + 1] = static_cast<uint8_t>(v);
  }
  static void le16(std::vector<uint8_t>& f, size_t at, uint16_t v) {
    f[at] = static_cast<uint8_t>(v);
    f[at + 1] = static_cast<uint8_t>(v >> 8);
  }
  static void le32(std::vector<uint8_t>& f, size_t at, uint32_t v) {
    le16(f, at, static_cast<uint16_t>(v));
    le16(f, at + 2, static_cast<uint16_t>(v >> 16));
  }
};

}  // namespace qvx::lex::test
