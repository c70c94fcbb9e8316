// Functions 257-259: batches of units with continuation, the refusals, and
// a failing step that leaves none of its tokens behind.
#include "tokfix.h"

namespace qvx::lex::test {
namespace {

class TokenRoad : public TokFixture {};

// Three units need four calls: a unit that uses up the quota answers 71 even when it is the last
// of the text, so only the next call, which delivers nothing, meets the end and answers 45.
TEST_F(TokenRoad, OneUnitPerCallUntilTheTextEnds) {
  addText("One. Two! Three?");
  LX_CB cb = req(258);
  cb.lx_out_units = 1;
  cb = send(cb);
  std::vector<std::string> units;
  std::vector<int> answers;
  for (int guard = 0; guard < 10; ++guard) {
    answers.push_back(cb.lx_rc);
    if (cb.lx_rc != 71) break;
    EXPECT_EQ(cb.lx_cont_reply_f, 1);
    EXPECT_EQ(cb.lx_delivered_out_units, 1u);
    // The units are read before going on, because the continuation writes its tokens into the same
    // reply area.
    units.push_back(shown(cb));
    cb = again(cb);
  }
  EXPECT_EQ(units, (std::vector<std::string>{"/ One .", "/ Two !", "/ Three ?"}));
  EXPECT_EQ(answers, (std::vector<int>{71, 71, 71, 45}));
  EXPECT_EQ(cb.lx_cont_reply_f, 0);
  // The 45 closed the continuation, so asking again is refused with 27 instead of starting over.
  EXPECT_EQ(again(cb).lx_rc, 27);
  // The whole text at once.
  cb = send(req(258));
  EXPECT_EQ(cb.lx_rc, 45);
  EXPECT_EQ(cb.lx_delivered_out_units, 3u);
  EXPECT_EQ(shown(cb), "/ One . / Two ! / Three ?");
}

TEST_F(TokenRoad, Refusals) {
  static unsigned char none[] = "x";
  struct Case {
    const char* what;
    std::vector<LX_ELEMENT> elements;
    uint16_t rc;
  };
  LX_ELEMENT text{none, nullptr, 1, 0, 1, 0, 0, 0};
  LX_ELEMENT other = text;
  other.lx_type = 7;
  LX_ELEMENT noData = text;
  noData.lx_data_p = nullptr;
  const Case cases[] = {{"empty list", {}, 13},
                        {"element of another type", {other}, 15},
                        {"text element without data", {noData}, 31}};
  for (uint16_t function : {257, 258}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << function << " " << c.what);
      std::vector<LX_ELEMENT> list = c.elements;
      LX_CB cb = req(function);
      // An empty list still passes a valid pointer, so the count of 0 alone must give 13; the null
      // pointer is tried separately below.
      cb.lx_elements_p = list.empty() ? text.lx_data_p ? &text : nullptr : list.data();
      cb.lx_elements_ct = static_cast<LX_USHORT>(list.size());
      cb = send(cb);
      EXPECT_EQ(cb.lx_rc, c.rc);
      EXPECT_EQ(cb.lx_cont_reply_f, 0);
    }
  }
  LX_CB cb = req(258);
  cb.lx_elements_p = nullptr;
  EXPECT_EQ(send(cb).lx_rc, 13);
  // Token counts beyond their 20-byte arrays are refused, not read.
  addText("x");
  cb = req(258);
  cb.lx_abbr_tkns_ct = 21;
  EXPECT_EQ(send(cb).lx_rc, 12);
  cb = req(258);
  cb.lx_dict_tkns_ct = 21;
  EXPECT_EQ(send(cb).lx_rc, 12);
  // Too small an area for a list.
  cb = req(258);
  cb.lx_reply_size = 64;
  cb = send(cb);
  EXPECT_EQ(cb.lx_rc, 93);
  EXPECT_EQ(cb.lx_cont_reply_f, 1);
}

// A handler that finds its area full at its second unit (once).
int handlerCalls = 0;
// 64 has the unit delivered as it came, while 76 makes the batch drop the unit's tokens and give
// its text back. Later calls answer 64 again, so the continuation can succeed.
uint16_t fullAtSecondUnit(Context&, tok::TokenRecord*&, tok::TokenRecord*&, uint16_t,
                          const uint8_t*) {
  return ++handlerCalls == 2 ? 76 : 64;
}

TEST_F(TokenRoad, FailingStepLeavesNoneOfItsTokens) {
  addText("One. Two. Three.");
  LX_CB cb = req(259);
  // The language is set before the handler is replaced: setting the same id again during the
  // request changes nothing, so the replacement stays in force.
  ASSERT_EQ(NlpSetTokLanguage(*ctx_, 6011), 73);
  ctx_->analysis->language.handler = fullAtSecondUnit;
  handlerCalls = 0;
  cb = send(cb);
  // 76 stands because one unit was already delivered; with none it would become 93.
  EXPECT_EQ(cb.lx_rc, 76);
  EXPECT_EQ(cb.lx_cont_reply_f, 1);
  EXPECT_EQ(cb.lx_delivered_out_units, 1u);
  EXPECT_EQ(shown(cb), "/ One .");
  cb = again(cb);
  EXPECT_EQ(cb.lx_rc, 45);
  EXPECT_EQ(shown(cb), "/ Two . / Three .");
  // Without a failing handler 259 gives what 258 gives.
  EXPECT_EQ(shown(send(req(259))), shown(send(req(258))));
}

TEST_F(TokenRoad, WordsAndTheNextPosition) {
  addText("alpha beta gamma");
  LX_CB cb = req(257);
  // For 257 this counts words, not units.
  cb.lx_out_units = 2;
  cb = send(cb);
  EXPECT_EQ(cb.lx_rc, 71);
  EXPECT_EQ(shown(cb), "alpha beta");
  EXPECT_EQ(cb.lx_next_elemt_p, elements_.data());
  // Offset 11 is the "g" of "gamma": 5 letters, a blank, 4 letters and the blank that ended
  // "beta".
  EXPECT_EQ(cb.lx_next_char_p, elements_[0].lx_data_p + 11);
  cb = again(cb);
  EXPECT_EQ(shown(cb), "gamma");
  EXPECT_EQ(cb.lx_rc, 45);
}

}  // namespace
}  // namespace qvx::lex::test
