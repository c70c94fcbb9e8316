// Verbal endings and stems through the analyser: fused endings, pre-final
// endings, derived verbs, one irregular stem of each class, the fallback.
#include "analysis/ko/endings.h"
#include "analysis/ko/tables.h"
#include "kofixture.h"

namespace qvx::lex::test {
namespace {

using ::testing::Contains;

// Categories: 5 VIV, 7 VTV (regular verbs), 37 VT_RBV (B), 36 VI_RDV (D),
// 29 VT_RSV (S), 43 VI_RRV (R), 22 AJ_RHJ (H), 2 DIV, 15 SEV, 12 NMN.
class KoreanEndings : public KoreanTest {
 protected:
  void SetUp() override {
    KoreanTest::SetUp();
    stem("가", {VIV});
    stem("보", {7});
    stem("먹", {7});
    stem("먹이", {7});
    stem("하", {VIV});
    stem("공부", {DIV});
    stem("자랑", {SEV});
    stem("학교", {NMN});
    stem("학생", {NN});
  }
};

TEST_F(KoreanEndings, RegularStemsBeforeTheirEndings) {
  struct Case {
    const char* word;
    const char* block;  // base|category|rule|suffix|particle|ending|pre-final
  } cases[] = {
      {"간", "가|101|10|||은|"},          // a fused ㄴ
      {"갈", "가|101|10|||을|"},          // a fused ㄹ
      {"갑니다", "가|101|10|||습니다|"},  // a fused ㅂ, spelled 습 before 니
      {"봐", "보|101|12|||아|"},          // 보 + 아 in one syllable
      {"먹었다", "먹|101|7|||다|었"},
      {"하셨다", "하|101|7|||다|시었"},  // 셨 = 시 + 었
      {"했다", "하|101|7|||다|었"},
      {"갔다", "가|101|7|||다|았"},      // the past agrees with the bright vowel
      {"봤어요", "보|101|7|||어요|았"},  // and 어 follows the past's ㅆ
      {"학생이었다", "학생|101|7|이||다|었"},  // the copula's past after a noun
      {"학교였다", "학교|101|7|이||다|었"},    // the same contracted after a vowel
      {"먹였다", "먹이|101|7|||다|었"},         // a verb in 이 contracted alike
      {"공부하고", "공부|1|21|하||고|"},      // the noun of a derived verb
      {"자랑스러운", "자랑|1|21|스럽||은|"},  // 스러우 + ㄴ: the noun before 스럽
  };
  for (const Case& c : cases) {
    EXPECT_EQ(analyseUtf8(c.word), 73) << c.word;
    EXPECT_THAT(shows(), Contains(c.block)) << c.word;
  }
}

// One irregular stem per class, each found only when the dictionary gives
// its stem that class.
TEST_F(KoreanEndings, EachIrregularAcceptsOnlyItsClass) {
  struct Case {
    const char* word;
    const char* stem;
    uint16_t category;
    const char* block;
  } cases[] = {
      {"도와", "돕", VT_RBV, "돕|101|12|||아|"}, {"들어", "듣", VI_RDV, "듣|101|6|||어|"},
      {"나아", "낫", VT_RSV, "낫|101|6|||아|"},  {"불러", "부르", VI_RRV, "부르|101|12|||어|"},
      {"하얀", "하얗", AJ_RHJ, "하얗|101|10|||은|"},
  };
  for (const Case& c : cases) {
    for (const Case& other : cases) {
      fake::fakeEngine().dictionaries.clear();
      stem(c.stem, {other.category});
      uint16_t rc = analyseUtf8(c.word);
      if (&other == &c) {
        EXPECT_EQ(rc, 73) << c.word;
        EXPECT_THAT(shows(), Contains(c.block)) << c.word;
      } else {
        for (const std::string& b : shows()) EXPECT_NE(b.substr(0, b.find('|')), c.stem) << c.word << " as " << other.stem;
      }
    }
  }
}

TEST_F(KoreanEndings, NoCandidateAtTheStartOrOutsideTheTable) {
  using namespace qvx::lex::ko;
  KoCandidate out[8];
  EXPECT_EQ(NlpKoFindEndings(jo("간다"), 0, out, 8), 0);
  EXPECT_GT(NlpKoFindEndings(jo("간다"), 2, out, 8), 0);
  for (int i = 0; i < NlpKoFindEndings(jo("먹었다"), 4, out, 8); ++i)
    EXPECT_GE(NlpKoFindEnding(out[i].ending, KoTable::Endings), 0) << un(out[i].ending);
  EXPECT_EQ(NlpKoFindEndings(jo("먹뷁뷁"), 2, out, 8), 0);  // a tail in no table
  // The capacity given is kept.
  EXPECT_LE(NlpKoFindEndings(jo("간다"), 2, out, 1), 1);
}

TEST_F(KoreanEndings, TheCompoundVerbFallbackOnlyFromDepthThree) {
  EXPECT_EQ(analyseUtf8("학교가다", 1, 3), 73);
  EXPECT_THAT(shows(), Contains("학교가|104|25|||다|"));
  EXPECT_EQ(analyseUtf8("학교가다", 1, 2), 87);
}

TEST_F(KoreanEndings, AuxiliaryVerbsAfterAConnective) {
  for (const char* word : {"먹어보다", "먹고있다", "먹어버리다"}) {
    EXPECT_EQ(analyseUtf8(word, 1, 3), 73) << word;
    EXPECT_EQ(result_.count, 1) << word;
  }
  EXPECT_THAT(shows(), Contains("먹|101|14|||어버리다|"));
  EXPECT_EQ(analyseUtf8("가버리다"), 87);  // 버리 needs a stem form of four syllables
  EXPECT_EQ(analyseUtf8("먹어보다"), 73);
  EXPECT_THAT(shows(), Contains("먹|101|14|||어보다|"));
  EXPECT_EQ(analyseUtf8("먹고있다"), 73);
  EXPECT_THAT(shows(), Contains("먹|101|14|||고있다|"));
  // Not confirmed by the stem alone: below depth 3 the word is not analysed.
  EXPECT_EQ(analyseUtf8("먹어보다", 1, 2), 87);
}

}  // namespace
}  // namespace qvx::lex::test
