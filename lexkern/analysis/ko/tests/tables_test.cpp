// The Korean tables and their searches: every entry found by its own search,
// near misses refused, and the contracted pronouns.
#include "analysis/ko/tables.h"
#include "kojohab.h"

namespace qvx::lex::test {
namespace {

using namespace qvx::lex::ko;

TEST(KoreanTables, EveryEntryIsFoundAtItsOwnIndex) {
  for (int i = 0; i < kParticleTableCount; ++i)
    EXPECT_EQ(NlpKoFindEnding(reinterpret_cast<const char*>(kParticleTable[i]), KoTable::Particles), i) << i;
  for (int i = 0; i < kEndingTableCount; ++i)
    EXPECT_EQ(NlpKoFindEnding(reinterpret_cast<const char*>(kEndingTable[i]), KoTable::Endings), i) << i;
  for (int i = 0; i < kPronounTableCount; ++i) {
    Text pronoun, particle;
    EXPECT_EQ(NlpKoPronounContraction(kPronounTable[i].form, pronoun, particle), i) << i;
  }
}

TEST(KoreanTables, NearMissesAreNotFound) {
  struct Case {
    const char* text;
    KoTable table;
  } cases[] = {
      {"까지도요", KoTable::Particles},  // an entry with a syllable added
      {"까", KoTable::Particles},        // the start of an entry
      {"에서", KoTable::Endings},        // a particle is no ending
      {"갑니다", KoTable::Endings},
      {"으면서부터까지도요", KoTable::Endings},  // longer than the field
  };
  for (const Case& c : cases) EXPECT_EQ(NlpKoFindEnding(jo(c.text), c.table), -1) << c.text;
  EXPECT_EQ(NlpKoFindEnding("", KoTable::Particles), -1);
  EXPECT_EQ(NlpKoFindEnding("", KoTable::Endings), -1);
  EXPECT_GE(NlpKoFindEnding(jo("까지도"), KoTable::Particles), 0);
  EXPECT_GE(NlpKoFindEnding(jo("습니다"), KoTable::Endings), 0);
}

TEST(KoreanTables, ContractedPronouns) {
  Text pronoun, particle;
  EXPECT_GE(NlpKoPronounContraction(jo("걘"), pronoun, particle), 0);
  EXPECT_EQ(un(pronoun), "걔");
  EXPECT_EQ(un(particle), "는");
  EXPECT_GE(NlpKoPronounContraction(jo("뭣이라"), pronoun, particle), 0);
  EXPECT_EQ(un(pronoun) + "+" + un(particle), "무엇+이라");
  EXPECT_EQ(NlpKoPronounContraction(jo("걔는"), pronoun, particle), -1);  // only the contracted form
  EXPECT_EQ(NlpKoPronounContraction("", pronoun, particle), -1);
}

}  // namespace
}  // namespace qvx::lex::test
