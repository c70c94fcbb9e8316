// The word breaker through function 257: pieces, trails, compound tokens
// over element ends, two-byte blanks and shift characters.
#include <cstring>

#include "tokfix.h"

namespace qvx::lex::test {
namespace {

class Breaker : public TokFixture {
 protected:
  // The texts of the words the request delivers, with the trail count
  // after each one that has blanks.
  std::string words(const LX_CB& cb) {
    std::string s;
    for (const Tok& k : tokens(cb)) {
      if (!s.empty()) s += '|';
      s += k.text;
      if (k.trail) s += "+" + std::to_string(k.trail);
    }
    return s;
  }
};

TEST_F(Breaker, CutsWordsDelimitersAndRepeats) {
  addText("don't stop-it 3.5 .5 wait... (x)");
  LX_CB cb = send(req(257));
  EXPECT_EQ(cb.lx_rc, 45);
  EXPECT_EQ(cb.lx_cont_reply_f, 0);
  EXPECT_EQ(words(cb), "don't+1|stop|-|it+1|3.5+1|.5+1|wait|...+1|(|x|)");
  std::vector<Tok> t = tokens(cb);
  EXPECT_EQ(t[0].content, 9);  // letters and the apostrophe
  EXPECT_EQ(t[2].content, 8);  // a delimiter alone
  EXPECT_EQ(t[4].content, 12);  // digits and the full stop
}

TEST_F(Breaker, WordOverTwoElementsIsOneCompound) {
  addText("an exam");
  addText("ple here");
  LX_CB cb = send(req(257));
  std::vector<Tok> t = tokens(cb);
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[1].text, "example");
  EXPECT_EQ(t[1].components, 2u);
  EXPECT_EQ(t[1].trail, 1);
}

// A word of many pieces (one element each, none adjoining the next) is one
// compound token over all of them; a word that no pool can hold answers 93
// once, without asking for a larger area.
TEST_F(Breaker, AWordOverManyElements) {
  std::vector<unsigned char> area(1 << 17);
  struct Case {
    int pieces;
    uint16_t rc;
    uint8_t more;
  };
  for (const Case& c : {Case{1000, 45, 0}, Case{3000, 93, 0}}) {
    SCOPED_TRACE(c.pieces);
    elements_.clear();
    std::string word;
    for (int i = 0; i < c.pieces; ++i) {
      word += static_cast<char>('a' + i % 26);
      addText(word.substr(word.size() - 1));
    }
    LX_CB cb = req(257);
    cb.lx_reply_p = area.data();
    cb.lx_reply_size = static_cast<LX_UINT>(area.size());
    cb = send(cb);
    EXPECT_EQ(cb.lx_rc, c.rc);
    EXPECT_EQ(cb.lx_cont_reply_f, c.more);
    if (c.rc == 45) {
      ASSERT_NE(cb.lx_hFirstToken, 0);
      LX_UINT parts = 0;
      uint16_t length = 0;
      NlpGetNumComponent(handle_, cb.lx_hFirstToken, &parts);
      NlpGetTokenLen(handle_, cb.lx_hFirstToken, 255, &length);
      EXPECT_EQ(parts, LX_UINT(c.pieces));
      EXPECT_EQ(length, c.pieces);
      std::string text(c.pieces + 1, '\0');
      NlpGetString(handle_, cb.lx_hFirstToken, text.data(), static_cast<LX_UINT>(text.size()), 255);
      EXPECT_EQ(text.c_str(), word);
    } else {
      EXPECT_EQ(again(cb).lx_rc, 27);  // nothing to go on with
    }
  }
}

TEST_F(Breaker, TrailingBlanksThenTheEnd) {
  addText("end  ");
  LX_CB cb = send(req(257));
  EXPECT_EQ(words(cb), "end+2");
  EXPECT_EQ(cb.lx_rc, 45);
}

TEST_F(Breaker, TwoByteBlankCountsTwo) {
  // A page whose byte 0x81 leads two-byte characters; 0x8140 is a blank.
  uint16_t chars[256];
  std::memcpy(chars, ctx_->currentPage->tables->chars, sizeof chars);
  chars[0x81] = 542;
  ASSERT_EQ(NlpRegisterCodePage(handle_, 60001, chars), 73);
  ownOps(*ctx_).engine.charClass = [](Context&, uint32_t ch) -> uint16_t {
    return ch == 0x8140 ? 9 : 256;
  };
  addText("ab\x81\x40" "cd");
  LX_CB cb = req(257);
  cb.lx_num_cpg = 60001;
  cb = send(cb);
  EXPECT_EQ(words(cb), "ab+2|cd");
}

TEST_F(Breaker, LoneShiftOutInShiftModeIsTypeEight) {
  ctx_->iter->shiftMode = 1;
  addText("ab \x0E");
  LX_CB cb = send(req(257));
  std::vector<Tok> t = tokens(cb);
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[1].type, 8);
  uint16_t length = 0;
  LX_HTOKEN second = 0;
  ASSERT_EQ(NlpGetNextToken(handle_, cb.lx_hFirstToken, &second), 73);
  ASSERT_EQ(NlpGetTokenLen(handle_, second, 255, &length), 73);
  EXPECT_EQ(length, 1);
}

// On a host page a text may begin with its shift-out byte: the breaker reads
// it as the shift piece it is, as it reads the same bytes later in a text.
TEST_F(Breaker, TextThatStartsWithShiftOutOnAHostPage) {
  const std::string korean = "\x0E\x88\x61\x88\x62\x0F\x40\x0E\x88\x63\x0F";
  auto shape = [](const std::vector<Tok>& t, size_t from) {
    std::string s;
    for (size_t i = from; i < t.size(); ++i)
      s += std::to_string(t[i].type) + ":" + std::to_string(t[i].text.size()) + "+" + std::to_string(t[i].trail) + " ";
    return s;
  };
  struct Case {
    std::string text;
    size_t skipped;  // tokens before the Korean words
  };
  const Case cases[] = {{korean, 0}, {"\xC1\xC2\x40" + korean, 1}};
  std::vector<std::string> shapes;
  for (const Case& c : cases) {
    elements_.clear();
    addText(c.text);
    LX_CB cb = req(257, 11438);
    cb.lx_num_cpg = 933;
    shapes.push_back(shape(tokens(send(cb)), c.skipped));
  }
  // Shift-out, the first word of two characters (its copy carries its
  // shift codes), shift-in, the blank after it (an empty piece with its
  // trail), then the second word of one character the same way.
  EXPECT_EQ(shapes[0], "8:1+0 1:6+0 8:1+0 1:0+1 8:1+0 1:4+0 8:1+0 ");
  EXPECT_EQ(shapes[1], shapes[0]);
  // A lone shift-out is a shift piece of one byte.
  elements_.clear();
  addText("\x0E");
  LX_CB cb = req(257, 11438);
  cb.lx_num_cpg = 933;
  EXPECT_EQ(shape(tokens(send(cb)), 0), "8:1+0 ");
}

TEST_F(Breaker, FirstElementMayStartInsideShiftOut) {
  // The same bytes, once as plain text and once marked as the rest of a
  // shift-out run: then "AB" is one two-byte character (its copy carries
  // its shift codes), not a word of two capitals.
  ctx_->iter->shiftMode = 1;
  addText("AB\x0F" "cd");
  std::vector<Tok> plain = tokens(send(req(257)));
  ASSERT_EQ(plain.size(), 3u);
  EXPECT_EQ(plain[0].text, "AB");
  EXPECT_EQ(plain[0].content, 2);
  elements_[0].lx_input_f = 1;
  std::vector<Tok> shifted = tokens(send(req(257)));
  ASSERT_EQ(shifted.size(), 3u);
  EXPECT_EQ(shifted[0].text, "\x0E" "AB\x0F");
  EXPECT_NE(shifted[0].content, 2);
  EXPECT_EQ(shifted[2].text, "cd");
}

}  // namespace
}  // namespace qvx::lex::test
