// The compiler's hyphenation: pattern files read into letter codes, their
// points on words, and the counts of what the gap coding keeps and drops.
#include <gtest/gtest.h>

#include <sstream>

#include "qvx/dictc/dictc.h"

namespace qvx::dictc {
namespace {

HyphenPatterns patterns(const std::string& text) {
  std::istringstream in(text);
  HyphenPatterns p;
  std::string error;
  EXPECT_TRUE(readHyphenPatterns(in, p, error)) << error;
  return p;
}

std::vector<uint8_t> pointsOf(const HyphenPatterns& p, const std::string& word) {
  std::vector<uint8_t> codes;
  EXPECT_TRUE(toLetterCodes(word, codes));
  return hyphenPoints(p, codes);
}

TEST(HyphenPatterns, PointsOfWords) {
  HyphenPatterns b = patterns("UTF-8\nLEFTHYPHENMIN 1\nRIGHTHYPHENMIN 1\n% a comment\n1b\n1c\n.a4b\n");
  EXPECT_EQ(pointsOf(b, "abacus"), (std::vector<uint8_t>{3}));   // .a4b forbids the point before b
  EXPECT_EQ(pointsOf(b, "ABBA"), (std::vector<uint8_t>{2}));  // capitals compare as small letters
  // ISO8859-1 letters are read as such; the edge minimums are 2 before and
  // after unless the file says otherwise.
  HyphenPatterns latin = patterns("ISO8859-1\n\xfc" "1\n");
  EXPECT_EQ(pointsOf(latin, "t\xc3\xbctex"), (std::vector<uint8_t>{2}));
  EXPECT_EQ(pointsOf(latin, "t\xc3\xbc"), (std::vector<uint8_t>{}));
  for (const char* text : {"KOI8-R\n1b\n", "UTF-8\n1b\nNEXTLEVEL\n1c\nNEXTLEVEL\n1d\n"}) {
    std::istringstream bad(text);
    HyphenPatterns p;
    std::string error;
    EXPECT_FALSE(readHyphenPatterns(bad, p, error)) << text;
  }
}

// The first of two levels finds a compound's boundaries; the last
// hyphenates each part as a word, the compound minimums holding at the
// boundaries and the word's at its edges.
TEST(HyphenPatterns, TwoLevelsHyphenatePartByPart) {
  const std::string levels = "tal1fahrt\nNEXTLEVEL\na1l\nl1f\na1h\n.fa4h\n";
  struct Case {
    std::string head, word;
    std::vector<uint8_t> points;
  } cases[] = {
      // "ta-l" is within two letters of the boundary; ".fa4h" sees the part's start.
      {"UTF-8\n", "talfahrt", {3}},
      {"UTF-8\nCOMPOUNDRIGHTHYPHENMIN 1\n", "talfahrt", {2, 3}},
      // A word the first level does not split is hyphenated whole.
      {"UTF-8\n", "salfahrt", {2, 3, 5}},
      {"UTF-8\nRIGHTHYPHENMIN 4\n", "salfahrt", {2, 3}},
  };
  for (const Case& c : cases) EXPECT_EQ(pointsOf(patterns(c.head + levels), c.word), c.points) << c.head << c.word;
}

TEST(HyphenPatterns, CompilerCountsWhatTheCodingKeeps) {
  HyphenPatterns b = patterns("UTF-8\nLEFTHYPHENMIN 1\nRIGHTHYPHENMIN 1\n1b\n1c\n");
  CompileOptions o;
  HyphenCounts counts;
  o.hyphenPatterns = &b;
  o.hyphenCounts = &counts;
  std::vector<uint8_t> image;
  std::string error;
  // abacus: a-ba-cus, both held; abba: a-b-ba, only one of the two points
  // around the first b can be held (the walk passes over consonants).
  ASSERT_TRUE(compileDictionary({{"abacus", "n", {}}, {"abba", "n", {}}}, o, image, error)) << error;
  EXPECT_EQ(counts.words, 2u);
  EXPECT_EQ(counts.points, 3u);
  EXPECT_EQ(counts.dropped, 1u);
  o.rawSections[7] = {1};
  EXPECT_FALSE(compileDictionary({{"abacus", "n", {}}}, o, image, error));
}

}  // namespace
}  // namespace qvx::dictc
