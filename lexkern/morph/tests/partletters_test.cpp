// Part-letter instructions, forwards and backwards, on hand-built words.
#include <gtest/gtest.h>

#include <vector>

#include "morph/morph.h"

namespace qvx::lex::test {
namespace {

using Codes = std::vector<uint8_t>;
// Letters a, b, c, d, e, s; the mark joining parts; digits 1, 2, 3.
constexpr uint8_t a = 1, b = 2, c = 3, d = 4, e = 5, s = 19, x = 24, J = 28, D1 = 65, D2 = 66, D3 = 67;

// A digit names a place: D1 the word's start, D2 the first mark, D3 the second. The word's end
// stands in for the next mark missing, so {a, b} takes D2 at its end but fails on D3.
TEST(PartLetters, Table) {
  struct Case {
    const char* name;
    Codes word, run;
    // 1 puts the pending letter in at the named place; 0 takes it out from just before that place
    // and fails if it is not there.
    int direction;
    bool ok;
    // Holds after a failure too: instructions already carried out are not undone.
    Codes expected;
  };
  // Places are sought in the word as already changed: {s, D1, D2} turns a J b into s a J b, then
  // puts the second s before the mark.
  const Case cases[] = {
      {"the next part starts at the word's end", {a, b}, {s, D2}, 1, true, {a, b, s}},
      {"a later part starts at its mark", {a, b, J, c, d}, {s, D2}, 1, true, {a, b, s, J, c, d}},
      {"the first part at the word's start", {a, b, J, c, d}, {e, D1}, 1, true, {e, a, b, J, c, d}},
      {"the part after next is not there", {a, b}, {s, D3}, 1, false, {a, b}},
      {"two instructions, the letter changed", {a, b, J, c, d}, {s, D2, e, D3}, 1, true, {a, b, s, J, c, d, e}},
      {"a pending letter serves twice", {a, J, b}, {s, D1, D2}, 1, true, {s, a, s, J, b}},
      {"codes 80 and 117 are passed over", {a, b}, {s, 80, 117, D2}, 1, true, {a, b, s}},
      {"a digit with no letter does nothing", {a, b}, {D2}, 1, true, {a, b}},
      {"a failing second keeps the first", {a, b}, {s, D2, e, D3}, 1, false, {a, b, s}},
      {"taken out before the mark", {a, b, s, J, c, d}, {s, D2}, 0, true, {a, b, J, c, d}},
      {"taken out at the word's end", {a, b, s}, {s, D2}, 0, true, {a, b}},
      {"not there: fails", {a, b, x}, {s, D2}, 0, false, {a, b, x}},
      {"nothing before the word's start", {s, a}, {s, D1}, 0, false, {s, a}},
  };
  for (const Case& t : cases) {
    uint8_t word[8] = {};
    std::copy(t.word.begin(), t.word.end(), word);
    uint16_t length = static_cast<uint16_t>(t.word.size());
    EXPECT_EQ(NlpMorphPartLetters(t.run.data(), t.run.size(), word, sizeof word, length, t.direction), t.ok)
        << t.name;
    EXPECT_EQ(Codes(word, word + length), t.expected) << t.name;
    for (size_t i = length; i < sizeof word; ++i) EXPECT_EQ(word[i], 0) << t.name << ": the freed end is cleared";
  }
}

TEST(PartLetters, AWordAtItsBufferTakesNoLetter) {
  uint8_t word[3] = {a, b, c};
  uint16_t length = 3;
  const uint8_t run[] = {s, D2};
  // All three bytes are in use, so the insertion must be refused before the length grows.
  EXPECT_FALSE(NlpMorphPartLetters(run, sizeof run, word, sizeof word, length, 1));
  EXPECT_EQ(length, 3);
}

}  // namespace
}  // namespace qvx::lex::test
