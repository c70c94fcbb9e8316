// The main analyser: nouns with particles and suffixes, particle agreement,
// compound nouns by depth, long words, order of the blocks, skipped classes.
#include "analysis/ko/word.h"
#include "kofixture.h"

namespace qvx::lex::test {
namespace {

using ::testing::ElementsAre;

class KoreanWords : public KoreanTest {
 protected:
  void SetUp() override {
    KoreanTest::SetUp();
    for (const char* noun : {"학교", "책", "나", "내", "도서관", "사과"}) stem(noun, {NMN});
    stem("먹", {7});
  }
};

TEST_F(KoreanWords, NounsWithParticlesAndSuffixes) {
  struct Case {
    const char* word;
    const char* block;
  } cases[] = {
      {"학교에서", "학교|1|4||에서||"},
      {"학교서", "학교|1|4||에서||"},  // 서 after 학교 stands for 에서
      {"책들은", "책|1|5|들|은||"},
      {"나는", "나|1|4||는||"},
      {"내가", "내|1|4||가||"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(analyseUtf8(c.word), 73) << c.word;
    EXPECT_THAT(shows(), ElementsAre(c.block)) << c.word;
  }
}

TEST_F(KoreanWords, NominalisedVerbsAndTheCopula) {
  struct Case {
    const char* word;
    const char* block;
  } cases[] = {
      {"먹기는", "먹|101|23||는|기|"},            // a nominalised verb before a particle
      {"학교다", "학교|1|10||이||"},               // the copula dropped after a vowel
      {"학교에서입니다", "학교|1|16||에서||"},     // particle + copula + ending
  };
  for (const Case& c : cases) {
    EXPECT_EQ(analyseUtf8(c.word), 73) << c.word;
    EXPECT_THAT(shows(), ::testing::Contains(c.block)) << c.word;
  }
}

TEST_F(KoreanWords, ParticleAgreementWithTheStem) {
  using namespace qvx::lex::ko;
  struct Case {
    const char* word;
    size_t split;
    const char* normalised;  // null: refused
  } cases[] = {
      {"나는", 2, "는"},     {"나가", 2, nullptr},     {"내가", 2, "가"},     {"책는", 2, nullptr},
      {"책은", 2, "은"},     {"사과은", 4, nullptr},   {"학교로", 4, "으로"}, {"책으로", 2, "으로"},
      {"여기서", 4, "에서"}, {"책한테", 2, "에게"},   {"내게", 2, "에게"},   {"책게", 2, nullptr},
  };
  for (const Case& c : cases) {
    Text norm;
    bool ok = NlpKoParticleTail(jo(c.word), c.split, norm);
    EXPECT_EQ(ok, c.normalised != nullptr) << c.word;
    if (ok && c.normalised) {
      EXPECT_EQ(un(norm), c.normalised) << c.word;
    }
  }
  EXPECT_EQ(analyseUtf8("나가"), 87);
}

TEST_F(KoreanWords, CompoundNounsNeedDepthThree) {
  EXPECT_EQ(analyseUtf8("학교도서관에", 1, 3), 73);
  EXPECT_THAT(shows(), ElementsAre("학교도서관|105|42||||"));
  EXPECT_EQ(analyseUtf8("학교도서관에", 1, 2), 87);
  EXPECT_EQ(analyseUtf8("학교도서관에", 1, 1), 87);
  // The whole word as a compound: rule 43.
  EXPECT_EQ(analyseUtf8("학교도서관", 1, 3), 73);
  EXPECT_THAT(shows(), ElementsAre("학교도서관|105|43||||"));
}

TEST_F(KoreanWords, ALongWordIsSplitWithinItsLastTwelveSyllables) {
  stem("가나다라마바사아자차카", {NMN});
  EXPECT_EQ(analyseUtf8("가나다라마바사아자차카에서"), 73);  // 13 syllables
  EXPECT_THAT(shows(), ElementsAre("가나다라마바사아자차카|1|4||에서||"));
}

TEST_F(KoreanWords, ConfirmedBlocksFirstThenLongerBaseForms) {
  using namespace qvx::lex::ko;
  KoAnalysis blocks[4] = {};
  const struct {
    const char* base;
    uint16_t category;
  } made[] = {{"가", 105}, {"가나", 1}, {"가나다", 104}, {"가나다라", 101}};
  for (int i = 0; i < 4; ++i) {
    std::string b = jo(made[i].base);
    std::memcpy(blocks[i].base, b.c_str(), b.size() + 1);
    blocks[i].baseLength = static_cast<uint16_t>(b.size());
    blocks[i].category = made[i].category;
    result_.blocks[i] = &blocks[i];
  }
  result_.count = 4;
  NlpKoSortBlocks(result_);
  std::vector<std::string> order;
  for (int i = 0; i < 4; ++i) order.push_back(un(result_.blocks[i]->base));
  EXPECT_THAT(order, ElementsAre("가나다라", "가나", "가나다", "가"));
  for (auto*& b : result_.blocks) b = nullptr;
  result_.count = 0;
}

TEST_F(KoreanWords, ByDictionaryHitsAlone) {
  // A word found only as a verb stem: the skipped classes answer 62.
  EXPECT_EQ(analyseUtf8("먹"), 62);
  EXPECT_EQ(result_.count, 0);
  // Mode 2 answers at the first confirmed analysis and builds nothing.
  EXPECT_EQ(analyseUtf8("학교에서", 2), 73);
  EXPECT_EQ(result_.count, 0);
  EXPECT_EQ(analyseUtf8("뷁", 1), 87);
}

}  // namespace
}  // namespace qvx::lex::test
