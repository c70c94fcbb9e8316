// The Korean analyser's entry: Latin words and prefixes, leading runs, the
// contracted-하 rules, the contracted-particle retry, and words that must not
// hurt: too long, odd, in a buffer without room, or without memory.
#include <memory>

#include "kofixture.h"

namespace qvx::lex::test {
namespace {

using ::testing::ElementsAre;

const std::string kLatinAB = "\x42\xC1\x42\xC2";  // double-byte A, B
const std::string kLeadRun = "\x50\x41\x50\x42";  // two characters of rows 0x50-0x6C

class KoreanEntry : public KoreanTest {
 protected:
  void SetUp() override {
    KoreanTest::SetUp();
    stem("학교", {NMN});
    stem("생각", {DIV});
  }
};

TEST_F(KoreanEntry, LatinWordsAndPrefixes) {
  EXPECT_EQ(analyse(kLatinAB), 73);
  ASSERT_EQ(result_.count, 1);
  EXPECT_EQ(block(0).base, kLatinAB);
  EXPECT_EQ(block(0).category, 102);
  EXPECT_EQ(block(0).rule, 1);
  EXPECT_EQ(block(0).wordClass, 255);

  EXPECT_EQ(analyse(kLatinAB + jo("학교")), 73);
  ASSERT_EQ(result_.count, 1);
  EXPECT_EQ(un(block(0).base), "학교");
  EXPECT_EQ(block(0).prefix, kLatinAB);
  EXPECT_EQ(block(0).category, 12);
  EXPECT_EQ(block(0).rule, 62);

  EXPECT_EQ(analyse(kLatinAB + jo("에서")), 73);  // a Latin stem takes any particle
  EXPECT_EQ(block(0).base, kLatinAB);
  EXPECT_EQ(un(block(0).particle), "에서");
  EXPECT_EQ(block(0).rule, 61);

  // A prefix longer than its field is cut at whole characters, never past it.
  std::string longPrefix;
  for (int i = 0; i < 15; ++i) longPrefix += kLatinAB.substr(0, 2);
  EXPECT_EQ(analyse(longPrefix + jo("학교")), 73);
  EXPECT_EQ(std::string(block(0).prefix), longPrefix.substr(0, 20));
}

TEST_F(KoreanEntry, ALeadingRunByMode) {
  EXPECT_EQ(analyse(kLeadRun + jo("학교"), 1), 75);
  ASSERT_EQ(result_.count, 1);
  EXPECT_EQ(block(0).base, kLeadRun);
  EXPECT_EQ(block(0).category, 107);
  EXPECT_EQ(block(0).rule, 71);
  EXPECT_EQ(analyse(kLeadRun + jo("학교"), 2), 73);
  EXPECT_EQ(result_.count, 0);
}

TEST_F(KoreanEntry, ContractedHaRules) {
  EXPECT_EQ(analyseUtf8("생각토록"), 73);
  EXPECT_THAT(shows(), ElementsAre("생각하|101|21|||도록|"));
  EXPECT_EQ(block(0).category, 101);
  EXPECT_EQ(analyseUtf8("생각케"), 73);
  EXPECT_THAT(shows(), ElementsAre("생각하|101|21|||게|"));
  // Two syllables never reach the rules.
  stem("각", {DIV});
  EXPECT_EQ(analyseUtf8("각케"), 87);
  EXPECT_EQ(analyseUtf8("생각토록", 1, 1), 87);  // nor does depth 1
}

TEST_F(KoreanEntry, AParticleContractedIntoTheLastSyllable) {
  EXPECT_EQ(analyseUtf8("학굔"), 73);
  EXPECT_THAT(shows(), ElementsAre("학교|1|4||는||"));
  EXPECT_EQ(analyseUtf8("학굘"), 73);
  EXPECT_THAT(shows(), ElementsAre("학교|1|4||를||"));
  EXPECT_EQ(un(result_.word), "학굘");  // the record keeps the word as given
  // The caller's word, in a buffer of exactly its size, is left as it was.
  std::string word = jo("학굔");
  auto buffer = std::make_unique<unsigned char[]>(word.size());
  std::memcpy(buffer.get(), word.data(), word.size());
  EXPECT_EQ(NlpKoreanAnalyse(*ctx_, &kToken, 1, 1, 3, buffer.get(), word.size(), result_), 73);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.get()), word.size()), word);
}

TEST_F(KoreanEntry, TheSameWordTwiceGivesTheSameBlocks) {
  stem("나", {NMN});
  stem("나는", {NMN});
  EXPECT_EQ(analyseUtf8("나는"), 73);
  std::vector<std::string> first = shows();
  EXPECT_EQ(first.size(), 2u);
  EXPECT_EQ(analyseUtf8("학교에서"), 73);
  EXPECT_EQ(analyseUtf8("나는"), 73);
  EXPECT_EQ(shows(), first);
}

TEST_F(KoreanEntry, WordsThatMustNotHurt) {
  // Longer than 66 bytes, in a buffer of exactly its size (ASan guards it).
  for (size_t length : {68u, 69u, 70u}) {
    auto buffer = std::make_unique<unsigned char[]>(length);
    for (size_t i = 0; i + 1 < length; i += 2) std::memcpy(buffer.get() + i, jo("굔").data(), 2);
    EXPECT_EQ(NlpKoreanAnalyse(*ctx_, &kToken, 1, 1, 3, buffer.get(), length, result_), 87) << length;
  }
  // 66 bytes ending in a contracted particle: the retry's syllable fits.
  {
    std::string word;
    for (int i = 0; i < 33; ++i) word += jo("굔");
    auto buffer = std::make_unique<unsigned char[]>(word.size());
    std::memcpy(buffer.get(), word.data(), word.size());
    EXPECT_EQ(NlpKoreanAnalyse(*ctx_, &kToken, 1, 1, 3, buffer.get(), word.size(), result_), 87);
  }
  EXPECT_EQ(analyse(""), 87);
  EXPECT_EQ(analyse(jo("학교").substr(0, 3)), 87);  // odd length
  EXPECT_EQ(analyse(std::string("\0\0", 2)), 87);
}

TEST_F(KoreanEntry, AtMostTwelveAnalyses) {
  // Ten B-irregular readings of the stem and ten adverb readings of the word.
  stem("돕", {VT_RBV, VT_RBV, VT_RBV, VT_RBV, VT_RBV, VT_RBV, VT_RBV, VT_RBV, VT_RBV, VT_RBV});
  stem("도와", {AVA, AVA, AVA, AVA, AVA, AVA, AVA, AVA, AVA, AVA});
  EXPECT_EQ(analyseUtf8("도와"), 73);
  EXPECT_EQ(result_.count, 12);
  for (const KoAnalysis* a : result_.blocks) ASSERT_NE(a, nullptr);
}

TEST_F(KoreanEntry, NoMemoryForABlockAnswers60) {
  failAllocationAfter(1);
  EXPECT_EQ(analyseUtf8("학교에서"), 60);
  EXPECT_EQ(result_.count, 0);
  failAllocationAfter(0);
  EXPECT_EQ(analyseUtf8("학교에서"), 73);
}

}  // namespace
}  // namespace qvx::lex::test
