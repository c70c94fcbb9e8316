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
  // Only the last level counts; ISO8859-1 letters are read as such.
  HyphenPatterns latin = patterns("ISO8859-1\n1x\nNEXTLEVEL\n\xfc" "1\n");
  EXPECT_EQ(pointsOf(latin, "t\xc3\xbctex"), (std::vector<uint8_t>{2}));
  // The edge minimums: 2 before and after unless the file says otherwise.
  EXPECT_EQ(pointsOf(latin, "t\xc3\xbc"), (std::vector<uint8_t>{}));
  std::istringstream bad("KOI8-R\n1b\n");
  HyphenPatterns p;
  std::string error;
  EXPECT_FALSE(readHyphenPatterns(bad, p, error));
}

TEST(HyphenPatterns, CompilerCountsWhatTheCodingKeeps) {
  HyphenPatterns b = patterns("UTF-8\nLEFTHYPHENMIN 1\nRIGHTHYPHENMIN 1\n1b\n1c\n");
  CompileOptions o;
  HyphenCounts counts;
  o.hyphenPatterns = &b;
  o.hyphenCounts = &counts;
  std::vector<uint8_t> image;
  std::string error;
  // abacus: a-ba-cus, both held; abba: a-b-ba, the point between the two
  // b's lies in the consonants the walk passes over.
  ASSERT_TRUE(compileDictionary({{"abacus", "n", {}}, {"abba", "n", {}}}, o, image, error)) << error;
  EXPECT_EQ(counts.words, 2u);
  EXPECT_EQ(counts.points, 3u);
  EXPECT_EQ(counts.dropped, 1u);
  o.rawSections[7] = {1};
  EXPECT_FALSE(compileDictionary({{"abacus", "n", {}}}, o, image, error));
}

}  // namespace
}  // namespace qvx::dictc
