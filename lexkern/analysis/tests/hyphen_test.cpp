// Hyphenated words with a fake verifier and a fake function 4: joins, the
// records that describe them, the cap on verifications and a full pool.
#include "handlerfixture.h"
#include "languages.h"

namespace qvx::lex::test {
namespace {

constexpr uint16_t kJoinedFlag = 16, kAfterFlag = 32;

class Hyphen : public HandlerTest {
 protected:
  fake::FakeEngine& engine() { return fake::fakeEngine(); }
  // A run of n line-end hyphens between the words "a", "b", ...
  std::vector<std::string> lineEnds(int n) {
    std::vector<std::string> pieces;
    for (int i = 0; i <= n; ++i) {
      pieces.emplace_back(1, static_cast<char>('a' + i));
      if (i < n) pieces.insert(pieces.end(), {"- ", "\n"});
    }
    return pieces;
  }
};

TEST_F(Hyphen, ALineEndHyphenWhoseDroppedVariantIsFound) {
  engine().knownWords = {"example"};
  unit({"An ", "exam", "- ", "\n", "ple"});
  ASSERT_EQ(handle(kFrench), 73);
  auto t = tokens();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(record(t[1], 0x300A).first, "example");
  EXPECT_EQ(t[1]->flags & (kJoinedFlag | kAfterFlag), kJoinedFlag);
  EXPECT_FALSE(has(t[1], 0x3019));
  EXPECT_FALSE(has(t[1], 0x3009));
  EXPECT_EQ(engine().verifyCalls, 1);
}

TEST_F(Hyphen, ALineEndHyphenNoVariantOfWhichIsFoundIsKept) {
  unit({"self", "- ", "\n", "made"});
  ASSERT_EQ(handle(kFrench), 73);
  auto t = tokens();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(record(t[0], 0x300A).first, "self-made");
  EXPECT_EQ(record(t[0], 0x3009).first, "made");
  EXPECT_EQ(record(t[0], 0x3019).second, 6);  // "m" is the sixth byte
  EXPECT_EQ(t[0]->flags & (kJoinedFlag | kAfterFlag), kJoinedFlag | kAfterFlag);
  EXPECT_EQ(engine().verifyCalls, 2);  // dropped, then kept
}

// A capital after a line-end hyphen that follows a small letter makes a
// hyphenated pair: the dropped variant is not asked for, even where the
// verifier would take it (compounds it finds by their parts).
TEST_F(Hyphen, ACapitalAfterALineEndHyphenKeepsIt) {
  engine().knownWords = {"MaiJuni", "Mai", "Juni"};
  unit({"Mai", "- ", "\n", "Juni"});
  ASSERT_EQ(handle(kGerman), 73);
  auto t = tokens();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(record(t[0], 0x300A).first, "Mai-Juni");
  EXPECT_EQ(engine().verifyCalls, 1);  // only the kept variant
}

TEST_F(Hyphen, HyphensWithoutALineEnd) {
  unit({"a ", "state", "-", "of", "-", "the", "-", "art ", "b"});
  ASSERT_EQ(handle(kFrench), 73);
  EXPECT_EQ(texts(), (std::vector<std::string>{"a", "state-of-the-art", "b"}));
  auto t = tokens();
  EXPECT_FALSE(has(t[1], 0x300A));
  EXPECT_EQ(record(t[1], 0x3009).first, "art");
  EXPECT_EQ(record(t[1], 0x3019).second, 14);
  EXPECT_EQ(t[1]->flags & (kJoinedFlag | kAfterFlag), kAfterFlag);
  EXPECT_EQ(engine().verifyCalls, 0);
}

TEST_F(Hyphen, AHyphenWithoutAWordOnEachSideIsLeftAlone) {
  for (auto pieces : {std::vector<std::string>{"-", "word"}, {"word ", "-", "word"},
                      {"word", "- ", "word"}, {"word", "-"}}) {
    ASSERT_EQ(NlpStartTokenList(*ctx_), 73);
    used_ = 0;
    unit(pieces);
    ASSERT_EQ(handle(kFrench), 73);
    EXPECT_EQ(tokens().size(), pieces.size());
  }
}

TEST_F(Hyphen, GermanJoinsAreSpeltAnewByFunction4) {
  engine().knownWords = {"Schifffahrt"};
  engine().rebuilt = {{"Schifffahrt", "Schiffahrt"}};
  engine().func4Script = {76, 76};  // the area grows twice
  unit({"Schiff", "- ", "\n", "fahrt"});
  ASSERT_EQ(handle(kGerman), 73);
  EXPECT_EQ(record(tokens()[0], 0x300A).first, "Schiffahrt");
  EXPECT_EQ(engine().func4Sizes, (std::vector<uint32_t>{64, 80, 96}));
}

TEST_F(Hyphen, Function4StillShortAt256BytesLeavesThePartsAsTheyAre) {
  engine().knownWords = {"Schifffahrt"};
  engine().func4Script.assign(20, 76);
  unit({"Schiff", "- ", "\n", "fahrt"});
  ASSERT_EQ(handle(kGerman), 73);
  EXPECT_EQ(record(tokens()[0], 0x300A).first, "Schifffahrt");
  ASSERT_EQ(engine().func4Sizes.size(), 13u);
  EXPECT_EQ(engine().func4Sizes.back(), 256u);
}

TEST_F(Hyphen, OtherLanguagesCopyThePartsWithoutFunction4) {
  engine().knownWords = {"Schifffahrt"};
  unit({"Schiff", "- ", "\n", "fahrt"});
  ASSERT_EQ(handle(kFrench), 73);
  EXPECT_TRUE(engine().func4Sizes.empty());
}

TEST_F(Hyphen, VerificationsAreCappedAtEightLineEnds) {
  unit(lineEnds(3));
  ASSERT_EQ(handle(kFrench), 73);
  EXPECT_EQ(engine().verifyCalls, 8);  // every variant of three

  ASSERT_EQ(NlpStartTokenList(*ctx_), 73);
  used_ = 0;
  engine().verifyCalls = 0;
  unit(lineEnds(12));
  ASSERT_EQ(handle(kFrench), 73);
  EXPECT_EQ(engine().verifyCalls, 0);  // past the cap: no variant is asked for
  auto t = tokens();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(record(t[0], 0x300A).first, "a-b-c-d-e-f-g-h-i-j-k-l-m");
}

TEST_F(Hyphen, ClitcsCountTheirParts) {
  unit({"da", "-", "se", "-", "lhe"});
  ASSERT_EQ(handle(16077), 73);
  EXPECT_EQ(value(tokens()[0], 0x3027), 3u);
  ASSERT_EQ(NlpStartTokenList(*ctx_), 73);
  used_ = 0;
  unit({"dammi", "-", "lo"});
  ASSERT_EQ(handle(kItalian), 73);
  EXPECT_EQ(value(tokens()[0], 0x3027), 2u);
}

// Whatever the room left in the pool, the unit is either joined with all
// its records or left exactly as it was with 76.
TEST_F(Hyphen, AJoinThatDoesNotFitThePoolLeavesTheUnitAsItWas) {
  atEveryRoom({"self", "- ", "\n", "made"}, kFrench, 600, [&](uint32_t room) {
    EXPECT_EQ(record(tokens()[0], 0x300A).first, "self-made") << room;
    EXPECT_EQ(record(tokens()[0], 0x3009).first, "made") << room;
  });
}

}  // namespace
}  // namespace qvx::lex::test
