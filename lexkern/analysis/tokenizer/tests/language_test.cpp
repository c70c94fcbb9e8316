// The tokenizer's language set-up: what each language binds, blocks made
// once, and a failed block that leaves nothing half-made.
#include "analysis/handlers/handlers.h"
#include "tokfix.h"

namespace qvx::lex::test {
namespace {

class TokLanguageSetUp : public TokFixture {
 protected:
  TokLanguage& lang() { return ctx_->analysis->language; }
};

TEST_F(TokLanguageSetUp, BindsEachLanguage) {
  struct Case {
    uint16_t id;
    uint32_t row;
    bool vowels;
    uint16_t sentenceEnd;
    bool chinese, japanese, defaultHandler;
  };
  const Case cases[] = {
      {6011, 23, true, 117, false, false, true},   // English
      {5942, 10, true, 80, false, false, true},    // Greek: the semicolon
      {6754, 8, false, 117, false, false, true},   // its own row, no vowels
      {4029, kEndHandlerRow, false, 117, true, false, false},
      {10564, kEndHandlerRow, false, 117, false, true, false},
      {999, kEndHandlerRow, false, 117, false, false, true},  // unknown
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    ASSERT_EQ(NlpSetTokLanguage(*ctx_, c.id), 73);
    EXPECT_EQ(lang().id, c.id);
    EXPECT_EQ(lang().handlerRow, c.row);
    EXPECT_EQ(lang().vowelCodes != nullptr, c.vowels);
    EXPECT_EQ(lang().sentenceEnd, c.sentenceEnd);
    EXPECT_EQ(lang().handler == NlpHandleLanguage, c.defaultHandler);
    // Blocks stay with the context once made.
    if (c.chinese) {
      EXPECT_NE(lang().chinese, nullptr);
    }
    if (c.japanese) {
      EXPECT_NE(lang().japanese, nullptr);
    }
  }
}

TEST_F(TokLanguageSetUp, BlocksAreMadeOncePerContext) {
  ASSERT_EQ(NlpSetTokLanguage(*ctx_, 10564), 73);
  void* japanese = lang().japanese;
  lang().stateWord = 7;
  long live = liveAllocations();
  // The same id again touches nothing, not even the state word.
  ASSERT_EQ(NlpSetTokLanguage(*ctx_, 10564), 73);
  EXPECT_EQ(lang().stateWord, 7u);
  ASSERT_EQ(NlpSetTokLanguage(*ctx_, 6011), 73);
  EXPECT_EQ(lang().stateWord, 0u);
  ASSERT_EQ(NlpSetTokLanguage(*ctx_, 10564), 73);
  EXPECT_EQ(lang().japanese, japanese);
  EXPECT_EQ(liveAllocations(), live);
}

TEST_F(TokLanguageSetUp, FailedBlockLeavesNothingHalfMade) {
  // Every allocation of each block in turn: the Japanese block and five
  // buffers, the Chinese block and three buffers.
  for (uint16_t id : {10564, 4029}) {
    for (int n = 1; n <= 6; ++n) {
      SCOPED_TRACE(testing::Message() << id << " allocation " << n);
      ASSERT_EQ(NlpSetTokLanguage(*ctx_, 6011), 73);
      long live = liveAllocations();
      failAllocationAfter(n);
      uint16_t rc = NlpSetTokLanguage(*ctx_, id);
      failAllocationAfter(0);
      if (rc == 73) {
        // Fewer allocations than n: the block was made whole.
        NlpFreeTokLanguage(*ctx_, 1);
        NlpFreeJpnBlock(*ctx_);
        continue;
      }
      EXPECT_EQ(rc, 60);
      EXPECT_EQ(lang().id, 6011);  // the set-up in force stays
      EXPECT_EQ(lang().handler, NlpHandleLanguage);
      EXPECT_EQ(lang().japanese, nullptr);
      // A Chinese block may stay, empty, for the next try; no buffer stays.
      if (lang().chinese) {
        NlpFreeTokLanguage(*ctx_, 1);
        EXPECT_EQ(liveAllocations(), live);
      } else {
        EXPECT_EQ(liveAllocations(), live);
      }
    }
  }
}

TEST_F(TokLanguageSetUp, UserDictionaryCreationReachesItsHandler) {
  // Function 11 sets the language first; an unknown language id keeps the
  // defaults, so the request reaches the user-dictionary service.
  LX_CB cb = req(11, 6011);
  char name[] = "/nonexistent-dir/x.add";
  cb.lx_dict_names_p = name;
  cb = send(cb);
  EXPECT_NE(cb.lx_rc, 22);
  EXPECT_EQ(lang().id, 6011);
}

}  // namespace
}  // namespace qvx::lex::test
