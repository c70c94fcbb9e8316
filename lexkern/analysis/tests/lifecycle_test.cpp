// A context's life through the request entry alone, on the real engine:
// start, a delimiter table of the caller's, a Korean dictionary, the token
// road, Korean base forms, deactivation and end; the end leaves nothing of
// what text analysis made allocated.
#include "analysis/ko/tests/kojohab.h"
#include "morphfixture.h"

namespace qvx::lex::test {
namespace {

class ContextLife : public MorphTest {
 protected:
  LX_CB wordRequest(uint16_t function, uint16_t page, std::string& text, LX_ELEMENT& element) {
    element = LX_ELEMENT{reinterpret_cast<LX_UCHAR*>(text.data()), nullptr, static_cast<LX_USHORT>(text.size()),
                         0, 1, 0, 0, 0};
    LX_CB cb = request(function, handle_);
    cb.lx_num_cpg = page;
    cb.lx_lang_code = 11438;
    cb.lx_elements_p = &element;
    cb.lx_elements_ct = 1;
    reply_.assign(4096, 0);
    cb.lx_reply_p = reply_.data();
    cb.lx_reply_size = static_cast<LX_UINT>(reply_.size());
    return cb;
  }
};

TEST_F(ContextLife, EndFreesWhatTextAnalysisMade) {
  uint8_t classes[16] = {};
  ASSERT_EQ(NlpSetDelimTable(handle_, classes, sizeof classes), 73);  // the context's own table
  uint8_t token = activateWide("학교\tnn\n", 11438, "ko.dic", 933);

  // The token road over Korean text of page 944.
  std::string text = convert("학교에서 책을", "EUC-KR", "UTF-8");
  LX_ELEMENT element;
  LX_CB tokens = wordRequest(259, 944, text, element);
  tokens.lx_elt_format = 0;
  NlpEntry(&tokens);
  EXPECT_EQ(tokens.lx_rc, 45);  // the whole text in one call
  EXPECT_NE(tokens.lx_hFirstToken, 0);

  // Korean base forms on both pages: the analyser's blocks are made.
  for (uint16_t page : {944, 933}) {
    std::string word = convert("학교에서", page == 944 ? "EUC-KR" : "IBM933", "UTF-8");
    LX_CB cb = wordRequest(17, page, word, element);
    cb.lx_elt_format = 1;
    cb.lx_dict_tkns_ct = 1;
    cb.lx_dict_tkns[0] = token;
    NlpEntry(&cb);
    EXPECT_EQ(cb.lx_rc, 73) << page;
  }

  LX_CB off = request(10, handle_);
  off.lx_dict_tkns_ct = 1;
  off.lx_dict_tkns[0] = token;
  NlpEntry(&off);
  EXPECT_EQ(off.lx_rc, 73);
  EXPECT_EQ(endContext(handle_), 73);
  handle_ = 0;
  EXPECT_EQ(liveAllocations(), live_);
}

}  // namespace
}  // namespace qvx::lex::test
