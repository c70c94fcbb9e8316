// Continuation of 768 and 769 over small reply areas: nothing lost or
// repeated, the continuation point, refused continuations, and the caps on
// buffers that keep an engine or tokenizer from growing them for ever.
#include <cstring>

#include "pipefix.h"

namespace qvx::lex::test {
namespace {

class ContinuationTest : public PipeFixture {
 protected:
  // Every call's output joined, the first with `size` bytes of reply area
  // and every continuation too; the answers in `answers`.
  // The first request with the smallest area that takes exactly one output
  // token and stops with 76.
  LX_CB oneOutput(LX_CB cb) {
    for (uint32_t size = 104; size < 2000; size += 4) {
      cb.lx_reply_size = size;
      LX_CB sent = send(cb);
      if (sent.lx_rc == 76 && output(sent).size() == 1) return sent;
    }
    ADD_FAILURE() << "no area takes one output token";
    return cb;
  }
  std::string inPieces(LX_CB cb, uint32_t size, std::vector<uint16_t>& answers) {
    cb.lx_reply_size = size;
    std::string all;
    cb = send(cb);
    for (int guard = 0; guard < 500; ++guard) {
      answers.push_back(cb.lx_rc);
      std::string piece = shownOut(output(cb));
      if (!piece.empty()) all += (all.empty() ? "" : " ") + piece;
      if (cb.lx_rc != 76 || cb.lx_cont_reply_f != 1) break;
      cb = again(cb);
    }
    return all;
  }
};

TEST_F(ContinuationTest, PiecesJoinedEqualOneCall) {
  known("cats", 2, "cat");
  known("ran", 1, "run");
  std::string text;
  for (int i = 0; i < 40; ++i) text += i % 3 ? "cats ran " : "Dogs bark. ";
  addText(text);
  LX_CB cb = analyse();
  cb.lx_sentence_f = 1;
  cb.lx_wordre_f = 1;
  LX_CB whole = send(cb);
  ASSERT_EQ(whole.lx_rc, 73);
  std::string expected = shownOut(output(whole));
  for (uint32_t size : {300u, 420u, 777u, 1500u, 4000u}) {
    std::vector<uint16_t> answers;
    EXPECT_EQ(inPieces(cb, size, answers), expected) << size;
    EXPECT_GT(answers.size(), 1u) << size;
    EXPECT_EQ(answers.back(), 73) << size;
  }
}

TEST_F(ContinuationTest, AreaTooSmallForOneOutputAnswers93) {
  addText("word");
  LX_CB cb = analyse();
  cb.lx_reply_size = 140;  // the list starts, but no word with its record fits
  cb = send(cb);
  EXPECT_EQ(cb.lx_rc, 93);
  EXPECT_EQ(cb.lx_cont_reply_f, 1);
  EXPECT_EQ(cb.lx_hFirstToken, 0);
  // Continued with room, the word comes.
  cb.lx_reply_size = sizeof reply_;
  cb = again(cb);
  EXPECT_EQ(cb.lx_rc, 73);
  EXPECT_EQ(shownOut(output(cb)), "word:255");
  cb = analyse();
  cb.lx_reply_size = 100;  // below the smallest list
  EXPECT_EQ(send(cb).lx_rc, 93);
}

TEST_F(ContinuationTest, ChangedContinuationAnswers41AndLeavesTheContextAlone) {
  known("cats", 2, "cat");
  std::string text;
  for (int i = 0; i < 20; ++i) text += "cats ";
  addText(text);
  LX_CB cb = analyse();
  cb.lx_dict_tkns_ct = 2;
  cb.lx_dict_tkns[1] = 3;
  fake::fakeEngine().capabilities[3] = 32;
  cb.lx_reply_size = 400;
  cb = send(cb);
  ASSERT_EQ(cb.lx_rc, 76);
  const AnalysisContext* ac = ctx_->analysis->pipeline;
  ASSERT_NE(ac, nullptr);
  std::vector<unsigned char> before(reinterpret_cast<const unsigned char*>(ac),
                                    reinterpret_cast<const unsigned char*>(ac) + sizeof *ac);
  struct Change {
    const char* what;
    void (*change)(LX_CB&);
  };
  const Change changes[] = {
      {"base forms", [](LX_CB& c) { c.lx_wordre_f = 1; }},
      {"part of speech", [](LX_CB& c) { c.lx_pos_f = 2; }},
      {"stop words", [](LX_CB& c) { c.lx_stopw_f = 1; }},
      {"sentences", [](LX_CB& c) { c.lx_sentence_f = 1; }},
      {"dropped token", [](LX_CB& c) { c.lx_dict_tkns_ct = 1; }},
      {"other token", [](LX_CB& c) { c.lx_dict_tkns[1] = 4; }},
  };
  for (const Change& k : changes) {
    LX_CB changed = cb;
    changed.lx_rqst_type = 1;
    k.change(changed);
    changed = send(changed);
    EXPECT_EQ(changed.lx_rc, 41) << k.what;
    // The caller may still go on: the refusal took nothing away.
    EXPECT_EQ(changed.lx_cont_reply_f, 1) << k.what;
    EXPECT_EQ(std::memcmp(before.data(), ac, sizeof *ac), 0) << k.what;
  }
  // The same tokens in another order are the same dictionaries, and the
  // text goes on where it stopped.
  LX_CB same = cb;
  same.lx_dict_tkns[0] = 3;
  same.lx_dict_tkns[1] = 1;
  same = again(same);
  EXPECT_EQ(same.lx_rc, 76);
  EXPECT_EQ(shownOut(output(same)).rfind("cats:64", 0), 0u);
}

// A pending token whose text is a copy in the pool lies in no element: the
// element pointer is null and the pending token carries the continuation.
TEST_F(ContinuationTest, PendingAlternateTextHasNoElement) {
  HandToken joined;
  joined.text = "joinedword";
  joined.pooled = true;
  HandToken first;
  first.text = "first";
  byHand({first, joined});
  LX_CB cb = analyse();
  cb.lx_dict_tkns_ct = 0;
  cb = oneOutput(cb);
  ASSERT_EQ(cb.lx_rc, 76);
  EXPECT_EQ(shownOut(output(cb)), "first:0");
  EXPECT_EQ(cb.lx_next_elemt_p, nullptr);
  ASSERT_NE(cb.lx_next_char_p, nullptr);
  EXPECT_EQ(*cb.lx_next_char_p, 'd');
  cb.lx_reply_size = sizeof reply_;
  cb = again(cb);
  EXPECT_EQ(cb.lx_rc, 73);
  EXPECT_EQ(shownOut(output(cb)), "joinedword:0");
}

TEST_F(ContinuationTest, PendingTokenInTheCallersTextNamesItsElement) {
  known("cats", 2, "cat");
  addText("cats cats ");
  addText("cats cats");
  LX_CB cb = oneOutput(analyse());
  ASSERT_EQ(cb.lx_rc, 76);
  ASSERT_NE(cb.lx_next_elemt_p, nullptr);
  const LX_ELEMENT* e = cb.lx_next_elemt_p;
  EXPECT_TRUE(cb.lx_next_char_p >= e->lx_data_p && cb.lx_next_char_p < e->lx_data_p + e->lx_data_len);
  EXPECT_EQ(*cb.lx_next_char_p, 's');
}

// An engine that always asks for more room: the morphology buffer stops at
// its cap and the request ends with 86 and the pass's fault number.
TEST_F(ContinuationTest, MorphologyBufferIsCapped) {
  fake::fakeEngine().morphAlwaysFull = true;
  addText("word");
  LX_CB cb = send(analyse());
  EXPECT_EQ(cb.lx_rc, 86);
  EXPECT_EQ(cb.lx_unexpected_ln, 306u);
  EXPECT_LT(fake::fakeEngine().morphCalls, 20);
}

int tooSmallCalls = 0;
uint16_t alwaysTooSmall(LX_CB&, Context&, void*& first, bool& more) {
  ++tooSmallCalls;
  first = nullptr;
  more = true;
  return 93;
}

// A tokenizer that never fits: pool 2 grows by 2048 up to its cap, then the
// request answers 93.
TEST_F(ContinuationTest, SecondPoolGrowthStopsAtItsCap) {
  ownOps(*ctx_).analysis.tokenize = alwaysTooSmall;
  tooSmallCalls = 0;
  addText("word");
  LX_CB cb = send(analyse());
  EXPECT_EQ(cb.lx_rc, 93);
  EXPECT_EQ(cb.lx_cont_reply_f, 0);
  EXPECT_EQ(ctx_->analysis->pipeline->sizes[kPool2], tok::kPoolLimit);
  EXPECT_EQ(tooSmallCalls, 1 + static_cast<int>((tok::kPoolLimit - 8192 + 2047) / 2048));
}

}  // namespace
}  // namespace qvx::lex::test
