// The engine-services seam's contract: the same cases against the fakes and
// against the real engine (a compiled English dictionary on code page 500,
// and a Japanese one in the double-byte word form for the look-ups).
#include "kojohab.h"
#include "analysis/state.h"
#include "context/rows.h"
#include "fakeengine.h"
#include "morphfixture.h"
#include "sides.h"
#include "text/codepage.h"

namespace qvx::lex::test {
namespace {

// "RAN" as the dictionary finds it: one entry, VERB, entry number 2, the
// base form RUN and the descriptors of the past forms (page 500 text).
const std::vector<uint8_t> kRanReply = {
    3, 0xD9, 0xC1, 0xD5, 1, 0xE5, 0xC5, 0xD9, 0xC2, 0, 0, 0, 1, 0, 0, 2, 0,
    1, 3, 0xD9, 0xE4, 0xD5, 2, 0xD7, 0xC1, 0xE2, 0xE3, 0xD7, 0xC1, 0xD9, 0xE3,
};
const char kVerbTag[8] = {char(0xE5), char(0xC5), char(0xD9), char(0xC2), 0, 0, 0, 0};
// The look-ups take double-byte text: a form whose base form is the second lemma.
const char* kWideList = "歩く\tverb\n走る\tverb\t走った\n";

class SeamContract : public MorphTest, public ::testing::WithParamInterface<Side> {
 protected:
  void SetUp() override {
    MorphTest::SetUp();
    ctx_ = findContext(handle_);
    ran_ = dictc::toPage500("RAN");
    ranWide_ = sjis("走った");
    school_ = jo("학교");
    if (GetParam() == Side::Real) {
      token_ = activate(kEnglish);
      wideToken_ = activateWide(kWideList);
      koreanToken_ = activateWide("학교\tnn\n", 11438, "ko.dic", 933);
      ASSERT_EQ(NlpSelectCodePage(handle_, 500), 73);
    } else {
      fake::resetFakeEngine();
      token_ = wideToken_ = 1;
      LookupHit verb{0, {}, 2, 255};
      std::memcpy(verb.tag, kVerbTag, sizeof verb.tag);
      fake::fakeEngine().dictionaries[token_][ran_] = {verb};
      fake::fakeEngine().dictionaries[token_][ranWide_] = {verb};
      fake::fakeEngine().morphReplies[ran_] = kRanReply;
      koreanToken_ = 2;
      LookupHit noun{1, {}, 1, 2};
      std::memcpy(noun.tag, dictc::toPage500("NN").c_str(), 2);
      fake::fakeEngine().dictionaries[koreanToken_][school_] = {noun};
      fake::useFakes(*ctx_);
    }
  }
  void TearDown() override {
    fake::resetFakeEngine();
    MorphTest::TearDown();
  }
  const EngineOps& ops() { return *ctx_->ops; }
  const EngineServices& engine() { return ctx_->ops->engine; }
  const unsigned char* text(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.c_str()); }

  Context* ctx_ = nullptr;
  uint8_t token_ = 0;
  uint8_t wideToken_ = 0;
  uint8_t koreanToken_ = 0;
  std::string school_;  // 학교 in the Korean analyser's code
  std::string ran_;
  std::string ranWide_;
};

TEST_P(SeamContract, LookingUpInEveryDictionary) {
  LookupList* list = nullptr;
  EXPECT_EQ(engine().lookupAllDicts(*ctx_, &wideToken_, 0, text(ranWide_), list), 87);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->hitCount, 0);

  ASSERT_EQ(engine().lookupAllDicts(*ctx_, &wideToken_, 1, text(ranWide_), list), 73);
  ASSERT_EQ(list->hitCount, 1);
  EXPECT_EQ(list->dictToken, wideToken_);
  EXPECT_EQ(std::string(list->hits[0]->tag, 8), std::string(kVerbTag, 8));
  EXPECT_EQ(list->hits[0]->subCode, 2);
  EXPECT_EQ(list->hits[0]->wordClass, 255);  // the tag ends in no class letter

  std::string unknown = sjis("東京");
  EXPECT_EQ(engine().lookupAllDicts(*ctx_, &wideToken_, 1, text(unknown), list), 87);
  EXPECT_EQ(list->hitCount, 0);
}

// The Korean analyser's look-up: a stem in its Johab code, answered with
// the tag's place in the Korean tag table and the tag's word class.
TEST_P(SeamContract, LookingUpAKoreanStem) {
  LookupList* list = nullptr;
  ASSERT_EQ(engine().lookupAllDicts(*ctx_, &koreanToken_, 1, text(school_), list), 73);
  ASSERT_EQ(list->hitCount, 1);
  EXPECT_EQ(list->hits[0]->category, 1);   // NN
  EXPECT_EQ(list->hits[0]->wordClass, 2);  // N
  EXPECT_EQ(std::string(list->hits[0]->tag), dictc::toPage500("NN"));
  EXPECT_EQ(list->dictToken, koreanToken_);
  std::string school = jo("학교에서");
  EXPECT_EQ(engine().lookupAllDicts(*ctx_, &koreanToken_, 1, text(school), list), 87);
}

TEST_P(SeamContract, TheBaseFormReply) {
  LX_CB cb = morphRequest(17, {"RAN"}, {token_});
  ASSERT_EQ(ops().morph.analyse(cb, *ctx_), 73);
  EXPECT_EQ(bytes(cb), kRanReply);
  LX_CB unknown = morphRequest(17, {"XYZZY"}, {token_});
  EXPECT_EQ(ops().morph.analyse(unknown, *ctx_), 87);
}

TEST_P(SeamContract, TheUserDictionaryLookUp) {
  if (GetParam() == Side::Real && ops().userdict.lookupWords == serviceNotAvailable)
    GTEST_SKIP() << "function 24 is not built in the engine yet: it answers 'not available'";
  LX_CB cb = morphRequest(24, {"RAN"}, {token_});
  EXPECT_EQ(ops().userdict.lookupWords(cb, *ctx_), 73);
}

// The iterator's answers by the mode it was opened in: the engine's own
// callers see every step as 73, the word breaker sees 0x8001 where a step
// enters a new element; a saved position gives the same answers again.
TEST_P(SeamContract, TheIteratorsModes) {
  unsigned char ab[] = "ab", cd[] = "cd";
  LX_ELEMENT elements[3] = {};
  elements[0] = LX_ELEMENT{ab, nullptr, 2, 0, 1, 0, 0, 0};
  elements[1] = LX_ELEMENT{nullptr, nullptr, 0, 0, 2, 0, 0, 0};  // passed through
  elements[2] = LX_ELEMENT{cd, nullptr, 2, 0, 1, 0, 0, 0};
  struct Step {
    uint32_t ch;
    uint16_t rc;
  };
  using Steps = std::vector<Step>;
  const Steps engineSteps = {{'a', 73}, {'b', 73}, {0, 73}, {'c', 73}, {'d', 73}, {0, 45}};
  const Steps breakerSteps = {{'a', 73}, {'b', 73}, {0, 73}, {'c', 0x8001}, {'d', 73}, {0, 45}};
  for (IterMode mode : {IterMode::Engine, IterMode::Breaker}) {
    SCOPED_TRACE(mode == IterMode::Engine ? "engine" : "breaker");
    SeamIter* it = engine().iterOpen(*ctx_, nullptr, elements, 3, mode);
    ASSERT_NE(it, nullptr);
    IterMark mark{};
    const Steps& expected = mode == IterMode::Engine ? engineSteps : breakerSteps;
    for (size_t i = 0; i < expected.size(); ++i) {
      uint32_t ch = 99;
      EXPECT_EQ(engine().iterNext(it, ch), expected[i].rc) << i;
      EXPECT_EQ(ch, expected[i].ch) << i;
      if (i == 2) engine().iterSave(it, mark);
    }
    EXPECT_EQ(engine().iterAtEnd(it), 1);
    engine().iterRestore(it, mark);
    uint32_t ch = 0;
    EXPECT_EQ(engine().iterNext(it, ch), expected[3].rc);
    EXPECT_EQ(ch, uint32_t('c'));
    EXPECT_EQ(engine().iterElemType(it), 1);
    EXPECT_EQ(engine().iterChar(it), uint32_t('c'));
    EXPECT_EQ(engine().iterAddr(it), cd);
    engine().iterClose(it);
  }
}

INSTANTIATE_TEST_SUITE_P(Sides, SeamContract, ::testing::Values(Side::Fakes, Side::Real),
                         sideName);

// Double-byte steps of the real iterator, on a page whose byte 0x81 leads a
// double-byte character (code 542): the breaker also hears every change of
// width, the engine's own callers only a character cut by an element end.
using RealIterator = LexTest;

TEST_F(RealIterator, DoubleByteText) {
  LX_HNLPSERV handle = startContext();
  Context* ctx = findContext(handle);
  LX_USHORT table[256];
  for (int b = 0; b < 256; ++b) table[b] = static_cast<LX_USHORT>(b);
  table[0x81] = 542;
  ASSERT_EQ(NlpRegisterCodePage(handle, 61000, table), 73);
  const EngineServices& engine = ctx->ops->engine;

  unsigned char mixed[] = {'a', 0x81, 0x41, 'b'};
  unsigned char cutFirst[] = {'a', 0x81};
  unsigned char cutSecond[] = {0x41, 'b'};
  LX_ELEMENT one[1] = {LX_ELEMENT{mixed, nullptr, 4, 0, 1, 0, 0, 0}};
  LX_ELEMENT cut[2] = {LX_ELEMENT{cutFirst, nullptr, 2, 0, 1, 0, 0, 0},
                       LX_ELEMENT{cutSecond, nullptr, 2, 0, 1, 0, 0, 0}};
  struct Case {
    const char* what;
    LX_ELEMENT* elements;
    size_t count;
    IterMode mode;
    std::vector<uint16_t> answers;
  };
  const Case cases[] = {
      {"engine, one element", one, 1, IterMode::Engine, {73, 73, 73, 45}},
      {"breaker, one element", one, 1, IterMode::Breaker, {73, 0x8001, 0x8001, 45}},
      {"engine, a character cut", cut, 2, IterMode::Engine, {73, 0x8001, 73, 73, 45}},
  };
  for (const Case& c : cases) {
    SeamIter* it = engine.iterOpen(*ctx, nullptr, c.elements, c.count, c.mode);
    std::vector<uint16_t> answers;
    uint32_t ch = 0;
    for (int i = 0; i < 8; ++i) {
      answers.push_back(engine.iterNext(it, ch));
      if (answers.back() == 45) break;
    }
    EXPECT_EQ(answers, c.answers) << c.what;
    engine.iterClose(it);
  }
}

}  // namespace
}  // namespace qvx::lex::test
