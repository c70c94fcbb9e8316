// Function 769's generated word forms and synonyms of each reading that
// meets the class mask, stop words left out, and the caps on their buffer.
#include "pipefix.h"

namespace qvx::lex::test {
namespace {

class FormsTest : public PipeFixture {
 protected:
  void SetUp() override {
    PipeFixture::SetUp();
    fake::fakeEngine().capabilities[1] = 32 | 4;
    known("cats", 2, "cat");
    // Function 18: one entry, one group of two forms, no descriptors.
    std::vector<uint8_t> gen = {4, 'c', 'a', 't', 's', 1};
    gen.insert(gen.end(), 12, 0);
    gen.insert(gen.end(), {1, 1, 0, 2, 3, 'c', 'a', 't', 4, 'c', 'a', 't', 's', 0});
    fake::fakeEngine().generated["cats"] = gen;
    // Function 5: a head entry, two synonyms (one a stop word).
    auto entry = [](std::vector<uint8_t>& r, uint8_t type, const std::string& text) {
      r.push_back(type);
      r.push_back(static_cast<uint8_t>(text.size()));
      r.push_back(0);
      r.insert(r.end(), text.begin(), text.end());
    };
    std::vector<uint8_t> syn;
    entry(syn, 1, "cat");
    entry(syn, 7, "felines");
    entry(syn, 7, "the");
    fake::fakeEngine().synonyms["cats"] = syn;
    fake::fakeEngine().knownWords = {"the"};
    addText("cats");
  }
  LX_CB forms() {
    LX_CB cb = analyse(kAnalyseForms);
    cb.lx_wordex_f = 1;
    cb.lx_synonym_f = 1;
    return cb;
  }
};

TEST_F(FormsTest, FormsAndSynonymsOfTheReading) {
  std::vector<Out> out = output(send(forms()));
  EXPECT_EQ(shownOut(out), "cats:64 +cat +cats ~felines:64 ~the:64");
  ASSERT_EQ(out[0].recs.size(), 5u);
  EXPECT_EQ(out[0].recs[1].typeCode, 10);  // 0x4004 of a whole word
  EXPECT_EQ(out[0].recs[3].typeCode, 6);   // 0x400C
}

TEST_F(FormsTest, StopWordsAreLeftOut) {
  LX_CB cb = forms();
  cb.lx_stopw_f = 1;
  cb.lx_stopw_tkns_ct = 1;
  cb.lx_stopw_tkns[0] = 2;
  EXPECT_EQ(shownOut(output(send(cb))), "cats:64 +cat +cats ~felines:64");
}

TEST_F(FormsTest, OnlyWhatTheDictionariesHold) {
  fake::fakeEngine().capabilities[1] = 32;  // no synonyms
  EXPECT_EQ(shownOut(output(send(forms()))), "cats:64 +cat +cats");
  LX_CB cb = forms();
  cb.lx_pos_f = 2;  // mask 0x50 holds nouns (64)
  EXPECT_EQ(shownOut(output(send(cb))), "cats:64 +cat +cats");
  cb.lx_pos_f = 5;
  EXPECT_EQ(shownOut(output(send(cb))), "");
}

TEST_F(FormsTest, BuffersAreCapped) {
  struct Case {
    bool* full;
    uint32_t faultNumber;
  };
  const Case cases[] = {{&fake::fakeEngine().generateAlwaysFull, 1235},
                        {&fake::fakeEngine().synonymsAlwaysFull, 1948}};
  for (const Case& k : cases) {
    // The first fault of a context is kept: each case gets its own context.
    LX_HNLPSERV handle = startContext();
    Context* ctx = findContext(handle);
    ctx->ops = ctx_->ops;
    *k.full = true;
    LX_CB cb = forms();
    cb.lx_serv_area_p = handle;
    cb = send(cb);
    EXPECT_EQ(cb.lx_rc, 86) << k.faultNumber;
    EXPECT_EQ(cb.lx_unexpected_ln, k.faultNumber);
    *k.full = false;
    endContext(handle);
  }
}

}  // namespace
}  // namespace qvx::lex::test
