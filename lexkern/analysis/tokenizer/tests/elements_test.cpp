// Functions 1, 26 and 256 with element format 0: words written back as
// word elements, a call at a time when the area is small, with their marks.
#include "tokfix.h"

namespace qvx::lex::test {
namespace {

class ElementRoad : public TokFixture {
 protected:
  LX_ELEMENT* out() { return reinterpret_cast<LX_ELEMENT*>(reply_); }
  std::string word(int i) {
    return std::string(reinterpret_cast<const char*>(out()[i].lx_data_p), out()[i].lx_data_len);
  }
};

TEST_F(ElementRoad, OneElementAreaGivesOneWordPerCall) {
  addText("one, two three");
  LX_CB cb = req(256);
  cb.lx_reply_size = sizeof(LX_ELEMENT);
  std::vector<std::string> words;
  std::vector<int> more;
  cb = send(cb);
  for (int guard = 0; guard < 10; ++guard) {
    ASSERT_EQ(cb.lx_rc, 73);
    ASSERT_EQ(cb.lx_reply_used, sizeof(LX_ELEMENT));
    words.push_back(word(0));
    more.push_back(cb.lx_cont_reply_f);
    if (!cb.lx_cont_reply_f) break;
    cb = again(cb);
  }
  EXPECT_EQ(words, (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_EQ(more, (std::vector<int>{1, 1, 0}));
  EXPECT_EQ(again(cb).lx_rc, 27);
  // An area smaller than one element delivers nothing.
  cb = req(256);
  cb.lx_reply_size = sizeof(LX_ELEMENT) - 1;
  cb = send(cb);
  EXPECT_EQ(cb.lx_rc, 93);
  EXPECT_EQ(cb.lx_cont_reply_f, 1);
}

TEST_F(ElementRoad, MarksOnLineEndHyphenAndAfterDelimiter) {
  addText("an exam-");
  add(2);  // the line ends after the hyphen
  addText("ple (here)");
  LX_CB cb = send(req(256));
  ASSERT_EQ(cb.lx_rc, 73);
  ASSERT_EQ(cb.lx_reply_used, 4 * sizeof(LX_ELEMENT));
  EXPECT_EQ(word(1), "exam");
  EXPECT_EQ(out()[1].lx_input_f, 0xE0);  // hyphen, then the line's end
  EXPECT_EQ(out()[1].lx_trail, '-');
  EXPECT_EQ(word(2), "ple");
  EXPECT_EQ(out()[2].lx_input_f, 0x10);  // a non-word came before it
  EXPECT_EQ(out()[3].lx_input_f, 0x10);  // after the parenthesis
  EXPECT_EQ(out()[0].lx_input_f, 0);
  // A hyphen with a blank before the line's end is no line-end hyphen.
  elements_.clear();
  addText("exam -");
  add(2);
  addText("ple");
  cb = send(req(256));
  EXPECT_EQ(out()[0].lx_input_f, 0);
}

TEST_F(ElementRoad, ChangedFlagsOnContinuation) {
  useFakeLookups();
  addText("one two");
  struct Case {
    uint16_t function;
    uint8_t spell, article;
    uint16_t rc;
  };
  const Case cases[] = {{1, 0, 0, 83}, {1, 1, 1, 2}, {1, 0, 1, 2}, {26, 0, 0, 83},
                        {256, 0, 1, 73}, {1, 1, 0, 73}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.function << " " << int(c.spell) << int(c.article));
    LX_CB cb = req(c.function);
    cb.lx_reply_size = sizeof(LX_ELEMENT);
    cb.lx_spell_ver_f = 1;
    cb = send(cb);
    ASSERT_EQ(cb.lx_cont_reply_f, 1);
    cb.lx_spell_ver_f = c.spell;
    cb.lx_art_checker_f = c.article;
    cb = again(cb);
    EXPECT_EQ(cb.lx_rc == 87 ? 73 : cb.lx_rc, c.rc);
  }
}

TEST_F(ElementRoad, VerificationRunsOverTheDeliveredWords) {
  useFakeLookups();
  fake::fakeEngine().knownWords = {"good"};
  addText("good bda good");
  LX_CB cb = req(1);
  cb.lx_spell_ver_f = 1;
  cb = send(cb);
  EXPECT_EQ(cb.lx_rc, 73);  // the request ran: each word's answer is its element's
  ASSERT_EQ(cb.lx_reply_used, 3 * sizeof(LX_ELEMENT));
  EXPECT_EQ(out()[0].lx_rc, 73);
  EXPECT_EQ(out()[1].lx_rc, 87);
  // Function 256 stops after the break.
  cb = send(req(256));
  EXPECT_EQ(cb.lx_rc, 73);
  EXPECT_EQ(out()[1].lx_rc, 0);
}

}  // namespace
}  // namespace qvx::lex::test
