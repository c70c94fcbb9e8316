// The word list's hash index: a word is found by its exact text only, and
// the index still finds every word after it has grown past its first size.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ground/wordindex.h"

namespace qvx::bookidx {
namespace {

// Texts stored as the vocabulary stores them: NUL-terminated, one after the
// other in one block, so a short text is followed by the next one's bytes.
struct Block {
  std::vector<unsigned char> bytes = std::vector<unsigned char>(1 << 20);
  std::vector<const unsigned char*> texts;
  size_t used = 0;
  int32_t add(WordIndex& index, const std::string& text) {
    unsigned char* at = bytes.data() + used;
    std::memcpy(at, text.data(), text.size());
    at[text.size()] = 0;
    used += text.size() + 1;
    texts.push_back(at);
    int32_t number = static_cast<int32_t>(texts.size()) - 1;
    index.add(at, text.size(), number);
    return number;
  }
  int32_t find(const WordIndex& index, const std::string& text) const {
    auto bytesOf = reinterpret_cast<const unsigned char*>(text.data());
    return index.find(bytesOf, text.size(), [&](int32_t n) { return texts[n]; });
  }
  // The same through findInRoom, the text in a buffer whose bytes past it
  // spell a stored word: they must not count.
  int32_t findInRoom(const WordIndex& index, const std::string& text) const {
    unsigned char room[32];
    std::memset(room, 0, sizeof room);
    std::memcpy(room, "abcdefghik", 10);
    std::memcpy(room, text.data(), text.size());
    return index.findInRoom(room, text.size(), [&](int32_t n) { return texts[n]; });
  }
};

TEST(WordIndex, FindsExactTextsOnly) {
  WordIndex index;
  index.reset(8);
  Block block;
  EXPECT_EQ(block.find(index, "ab"), -1) << "an empty index";
  for (const char* word : {"ab", "abc", "b", "AB", "abd", "abcdefgh", "abcdefghij", "abcdefghik"})
    block.add(index, word);
  const struct {
    const char* text;
    int32_t number;
  } cases[] = {
      {"ab", 0}, {"abc", 1}, {"b", 2}, {"AB", 3}, {"abd", 4},
      {"abcdefgh", 5}, {"abcdefghij", 6}, {"abcdefghik", 7},
      {"abcdefghi", -1},  // longer than the head: told apart by the stored text
      {"abcdefghijk", -1},
      {"a", -1},     // a prefix of stored words
      {"abcd", -1},  // a stored word is its prefix ("abc", then "b" follows in the block)
      {"Ab", -1},    // case counts
      {"", -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(block.find(index, c.text), c.number) << c.text;
    EXPECT_EQ(block.findInRoom(index, c.text), c.number) << c.text << " read in room";
  }
}

TEST(WordIndex, GrowsPastTheCapacityGivenAndKeepsEveryWord) {
  WordIndex index;
  index.reset(4);
  Block block;
  for (int i = 0; i < 5000; ++i) block.add(index, "w" + std::to_string(i));
  for (int i = 0; i < 5000; ++i) ASSERT_EQ(block.find(index, "w" + std::to_string(i)), i);
  EXPECT_EQ(block.find(index, "w5000"), -1);
  index.reset(4);
  EXPECT_EQ(block.find(index, "w1"), -1) << "reset forgets the words";
}

}  // namespace
}  // namespace qvx::bookidx
