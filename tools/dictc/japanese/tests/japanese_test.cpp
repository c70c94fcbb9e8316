// The Japanese writers: a JS dictionary read back by a short reader of the
// test's own (index, then the tree's entries across pages); the word-list
// reader. The library's own readers open both writers' files in its tests
// (lexkern/dict/tests/jawriter_test.cpp).
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <sstream>

#include "qvx/dictc/japanese.h"

namespace qvx::dictc::ja {
namespace {

uint16_t be16(const std::vector<uint8_t>& f, size_t at) { return static_cast<uint16_t>(f[at] << 8 | f[at + 1]); }
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

// What a look-up reports at a text's start: (length, categories) per word.
using Found = std::vector<std::pair<size_t, uint64_t>>;

// The reader: the index's entry for the first character, then along the
// siblings of each level by their distances, a word wherever an entry has
// categories.
Found lookUp(const std::vector<uint8_t>& f, const std::string& text) {
  Found found;
  if (text.size() < 2 || static_cast<uint8_t>(text[0]) < 0x81) return found;
  size_t B = be16(f, 14), count = be16(f, 438);
  const uint8_t* index = f.data() + be16(f, 436) * B;
  const uint8_t* tree = f.data() + be16(f, 442) * B;
  size_t pages = be16(f, 445) + size_t{1};
  auto code = [&](size_t i) { return static_cast<uint16_t>(static_cast<uint8_t>(text[i]) << 8 | static_cast<uint8_t>(text[i + 1])); };
  size_t lo = 0, hi = count;
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    if (le16(index + 6 * mid) < code(0)) lo = mid + 1;
    else hi = mid;
  }
  if (lo == count || le16(index + 6 * lo) != code(0)) return found;
  uint32_t pos = le32(index + 6 * lo + 2);
  for (size_t at = 0; at + 1 < text.size() && static_cast<uint8_t>(text[at]) >= 0x81; at += 2) {
    const uint8_t* e = nullptr;
    for (;;) {
      EXPECT_LT(pos / 256, pages);
      e = tree + size_t{pos} * 9;
      if (le16(e) >= code(at) || le16(e + 2) == 0) break;
      pos += le16(e + 2);
    }
    if (le16(e) != code(at)) break;
    uint64_t mask = 0;
    for (int c = 1; c <= 32; ++c)
      if (e[5 + (c - 1) / 8] & (0x80 >> ((c - 1) % 8))) mask |= uint64_t{1} << (c - 1);
    if (mask) found.emplace_back(at + 2, mask);
    if (e[4]) break;
    ++pos;
  }
  return found;
}

// Words of one to four kanji from a small set, with categories 1-32.
std::map<std::string, uint64_t> randomWords(size_t count) {
  std::mt19937 random(65);
  std::map<std::string, uint64_t> words;
  while (words.size() < count) {
    std::string w;
    for (size_t n = 1 + random() % 4; n > 0; --n) {
      uint16_t c = static_cast<uint16_t>(0x889F + random() % 60);
      w += static_cast<char>(c >> 8);
      w += static_cast<char>(c & 0xFF);
    }
    words[w] = uint64_t{1} << (random() % 32) | uint64_t{1} << (random() % 32);
  }
  return words;
}

TEST(JsWriter, EveryWordReadsBackAcrossPages) {
  std::map<std::string, uint64_t> input = randomWords(6000);
  std::vector<JaWord> words;
  for (const auto& [w, c] : input) words.push_back({w, c});
  std::vector<uint8_t> file;
  std::string error;
  ASSERT_TRUE(writeJsDictionary(words, {}, file, error)) << error;
  EXPECT_GT(be16(file, 445) + 1, 32) << "pages";  // more pages than the engine's cache holds
  EXPECT_GT(be16(file, 438), 50);
  for (const auto& [w, c] : input) {
    SCOPED_TRACE(w);
    // The word and a character after it: every prefix in the input is found.
    std::string text = w + "\x88\x9F";
    Found expected;
    for (size_t n = 2; n <= text.size(); n += 2)
      if (auto it = input.find(text.substr(0, n)); it != input.end()) expected.emplace_back(n, it->second);
    ASSERT_EQ(lookUp(file, text), expected);
  }
  EXPECT_TRUE(lookUp(file, "a\x88\x9F").empty());  // a single-byte first character gives nothing
  EXPECT_TRUE(lookUp(file, "\x81\x40").empty());   // a first character no word has
}

TEST(JaWordList, LinesToWordsAndCategories) {
  struct Case {
    const char* text;
    bool ok;
    std::vector<std::pair<std::string, uint64_t>> words;
    size_t skipped;
  } cases[] = {
      {"語\tnoun\n", true, {{"\x8C\xEA", 1}}, 0},
      {"語\t3,17\n# a comment\n\n", true, {{"\x8C\xEA", 1 << 2 | 1 << 16}}, 0},
      // The later line of a word wins.
      {"語\tverb\n日本\tplace\n語\tparticle\n", true, {{"\x8C\xEA", 1 << 16}, {"\x93\xFA\x96\x7B", 1 << 6}}, 0},
      // Single-byte and half-width text cannot be a word.
      {"abc\tnoun\nｶﾅ\tnoun\n", true, {}, 2},
      {"語\tnoun,unknown\n", false, {}, 0},
      {"語\t39\n", false, {}, 0},
      {"語\n", false, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::istringstream in(c.text);
    std::vector<JaWord> words;
    size_t skipped = 0;
    std::string error;
    ASSERT_EQ(readJaWordList(in, kMaxJuCategory, words, skipped, error), c.ok) << error;
    if (!c.ok) continue;
    std::vector<std::pair<std::string, uint64_t>> got;
    for (const JaWord& w : words) got.emplace_back(w.bytes, w.categories);
    EXPECT_EQ(got, c.words);
    EXPECT_EQ(skipped, c.skipped);
  }
  std::istringstream in("語\tkatakana-run\n");
  std::vector<JaWord> words;
  size_t skipped = 0;
  std::string error;
  EXPECT_FALSE(readJaWordList(in, kMaxJsCategory, words, skipped, error));  // 37 is past a JS mask
}

}  // namespace
}  // namespace qvx::dictc::ja
