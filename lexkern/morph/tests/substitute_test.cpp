// String substitution on a word, forwards and backwards.
#include <gtest/gtest.h>

#include <string>

#include "morph/morph.h"

namespace qvx::lex::test {
namespace {

// Strings 1 "ab", 2 "x", 3 "" (empty), 4 "b"; pairs 1 ab->x, 2 b->"", 3 x->ab, 4 b->x.
struct Tables {
  std::vector<uint8_t> strings, pairs;
  Tables() {
    const std::vector<std::string> texts = {"ab", "x", "", "b"};
    strings = {0, static_cast<uint8_t>(texts.size())};
    // The two-byte count and one four-byte offset per string come first, so with four strings the
    // bodies begin at byte 18.
    size_t head = 2 + 4 * texts.size();
    std::vector<uint8_t> body;
    for (const std::string& t : texts) {
      // Offsets count from the table's start and are taken before the string joins the body: "ab"
      // is at 18, "x" at 21, after a length byte and two letters.
      uint32_t at = static_cast<uint32_t>(head + body.size());
      for (int s = 24; s >= 0; s -= 8) strings.push_back(static_cast<uint8_t>(at >> s));
      body.push_back(static_cast<uint8_t>(t.size()));
      body.insert(body.end(), t.begin(), t.end());
    }
    strings.insert(strings.end(), body.begin(), body.end());
    // The count, then the from and to string numbers of each pair, counted from 1, two bytes each
    // with the high byte first.
    pairs = {0, 4, 0, 1, 0, 2, 0, 4, 0, 3, 0, 2, 0, 1, 0, 4, 0, 2};
  }
};

struct SubstCase {
  const char* name;
  std::string word;
  // The position is a signed byte. From 0 up it is where the match starts; -1 makes the match stop
  // one letter before the word's end, so "ab" in "zzabq" is sought at 5 - 1 - 2 = 2.
  std::vector<uint8_t> list;  // unread byte, count, pairs of (pair, position)
  int direction;
  std::string expected;
};

TEST(Substitution, Table) {
  Tables t;
  SubstitutionData data{t.pairs.data(), t.pairs.size(), t.strings.data(), t.strings.size()};
  const SubstCase cases[] = {
      {"forwards at a position", "cabd", {0, 1, 1, 1}, 1, "cxd"},
      {"backwards swaps the strings", "cxd", {0, 1, 1, 1}, 0, "cabd"},
      {"empty to-string deletes", "abc", {0, 1, 2, 1}, 1, "ac"},
      {"-1 with one letter is the second-to-last", "abcb", {0, 1, 4, 0xFF}, 1, "abcb"},
      {"-1 hits the second-to-last", "abba", {0, 1, 4, 0xFF}, 1, "abxa"},
      {"from the end", "zzabq", {0, 1, 1, 0xFF}, 1, "zzxq"},
      {"mismatch at the second keeps the first", "abab", {0, 2, 1, 0, 1, 0}, 1, "xab"},
      {"string past the word's end is not applied", "ca", {0, 1, 1, 1}, 1, "ca"},
      {"negative start before the word", "b", {0, 1, 1, 0xFF}, 1, "b"},
      {"a pair number beyond the table stops", "ab", {0, 1, 9, 0}, 1, "ab"},
      {"two in a row", "abz", {0, 2, 1, 0, 3, 0}, 1, "abz"},
  };
  for (const SubstCase& c : cases) {
    uint8_t word[64] = {};
    std::copy(c.word.begin(), c.word.end(), word);
    uint16_t length = static_cast<uint16_t>(c.word.size());
    // The answer is 73 even when a substitution does not apply; only the word and its length tell
    // the cases apart.
    EXPECT_EQ(NlpMorphSubstitute(data, c.list.data(), word, sizeof word, length, c.direction), 73);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(word), length), c.expected) << c.name;
    // Has bytes to check only where the word got shorter: "cabd" to "cxd" frees byte 3.
    for (size_t i = length; i < c.word.size(); ++i) EXPECT_EQ(word[i], 0) << c.name << ": freed end cleared";
  }
}

TEST(Substitution, AReplacementThatWouldPassTheBufferStops) {
  Tables t;
  SubstitutionData data{t.pairs.data(), t.pairs.size(), t.strings.data(), t.strings.size()};
  uint8_t word[3] = {'x', 'x', 'x'};
  uint16_t length = 3;
  const uint8_t list[] = {0, 1, 3, 0};  // x -> ab would need 4 bytes
  // The replacement is dropped whole, not cut to fit, so the word keeps its first x.
  NlpMorphSubstitute(data, list, word, sizeof word, length, 1);
  EXPECT_EQ(length, 3);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(word), 3), "xxx");
}

}  // namespace
}  // namespace qvx::lex::test
