// The token-stream pass: where units end, abbreviations and initials with
// the fakes' dictionaries, closing codes, ellipses, cuts.
#include <cstring>

#include "tokfix.h"

namespace qvx::lex::test {
namespace {

constexpr uint8_t kDict = 1;
constexpr uint8_t kAbbr = 5;

class StreamPass : public TokFixture {
 protected:
  void SetUp() override {
    TokFixture::SetUp();
    useFakeLookups();
    fake::fakeEngine().dictionaries[kAbbr]["etc."] = {LookupHit{0, {}, 0, 255}};
    // A user list: the look-up writes its entry, so it needs a reply area.
    fake::fakeEngine().userLists = {kAbbr};
    // Every short word of the texts but "approx" is known to the verifier.
    fake::fakeEngine().knownWords = {"It", "was", "ten", "and", "dogs", "came", "go",
                                     "Go", "Yes", "two", "three", "dot"};
  }
  LX_CB units(uint16_t language = 6011) {
    LX_CB cb = req(258, language);
    cb.lx_dict_tkns[0] = kDict;
    cb.lx_dict_tkns_ct = 1;
    cb.lx_abbr_tkns[0] = kAbbr;
    cb.lx_abbr_tkns_ct = 1;
    return send(cb);
  }
};

TEST_F(StreamPass, WhereUnitsEnd) {
  struct Case {
    const char* text;
    const char* units;
  };
  const Case cases[] = {
      {"Cats etc. and dogs. Then", "/ Cats etc* .* and dogs . /~ Then"},
      {"It was approx. ten. Yes.", "/ It was approx* .* ten . / Yes ."},
      {"and so on etc.", "/ and so on etc* .*"},
      {"J. Smith came. Then", "/ J* .* Smith came . /~ Then"},
      {"J.  Smith came.", "/ J . / Smith came ."},
      {"He said \"Go.\" Then", "/ He said \" Go . \" /~ Then"},
      {"Wait... then go.", "/ Wait ... then go ."},
      {"(Wait...) Go.", "/ ( Wait ... ) / Go ."},
      {"Why? Because!", "/ Why ? / Because !"},
      {"See the dot.A b.", "/~ See the dot . A b* .*"},  // an initial at the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    elements_.clear();
    addText(c.text);
    LX_CB cb = units();
    EXPECT_EQ(cb.lx_rc, 45);
    EXPECT_EQ(shown(cb), c.units);
  }
}

TEST_F(StreamPass, AbbreviationMarksSayWhereTheyCameFrom) {
  addText("It was approx. ten etc. and more.");
  std::vector<Tok> t = tokens(units());
  ASSERT_GE(t.size(), 8u);
  EXPECT_EQ(t[3].text, "approx");
  EXPECT_EQ(t[3].value(kPropAbbreviation), kAbbrevFromSpelling);
  EXPECT_EQ(t[4].value(kPropAbbreviation), 0u);
  EXPECT_EQ(t[6].text, "etc");
  EXPECT_EQ(t[6].value(kPropAbbreviation), 0u);
  // The unit start tells where the unit begins.
  EXPECT_EQ(t[0].value(kPropUnitElement), reinterpret_cast<uintptr_t>(elements_.data()));
}

TEST_F(StreamPass, GreekEndsAtTheSemicolonNotTheQuestionMark) {
  fake::fakeEngine().knownWords.insert("Oxi");
  addText("Ti; Nai? Oxi.");
  EXPECT_EQ(shown(units(5942)), "/ Ti ; / Nai ? Oxi .");
  EXPECT_EQ(shown(units(6011)), "/ Ti ; Nai ? / Oxi .");
}

TEST_F(StreamPass, NonTextElementsCut) {
  addText("one two");
  add(2);
  add(2);
  addText("three.");
  EXPECT_EQ(shown(units()), "/~ one two #2 #2 / three .");
  elements_.clear();
  addText("one");
  add(2);
  addText("two.");
  add(3);
  addText("three.");
  EXPECT_EQ(shown(units()), "/ one #2 two . / three .");
}

// Every unit start names the element the unit starts in, a unit of
// non-text elements too.
TEST_F(StreamPass, AUnitWithoutTextNamesItsElement) {
  addText("dogs.");
  add(2);
  add(2);
  addText("two.");
  LX_CB cb = units();
  EXPECT_EQ(shown(cb), "/ dogs . /~ #2 #2 / two .");
  std::vector<uintptr_t> starts;
  for (const Tok& t : tokens(cb))
    if (t.type == kTypeUnitStart) starts.push_back(t.value(kPropUnitElement));
  const std::vector<uintptr_t> expected = {reinterpret_cast<uintptr_t>(&elements_[0]),
                                           reinterpret_cast<uintptr_t>(&elements_[1]),
                                           reinterpret_cast<uintptr_t>(&elements_[3])};
  EXPECT_EQ(starts, expected);
}

TEST_F(StreamPass, LongTextIsCutAtTheBudget) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += "w ";
  addText(text);
  LX_CB cb = req(258);
  cb.lx_out_units = 1;
  cb = send(cb);
  ASSERT_EQ(cb.lx_rc, 71);
  std::vector<Tok> first = tokens(cb);
  EXPECT_EQ(first.size(), 257u);  // the unit start and 256 words
  EXPECT_TRUE(first[0].has(kPropUnitCut));
  cb = again(cb);
  std::vector<Tok> rest = tokens(cb);
  EXPECT_EQ(rest.size(), 45u);
  EXPECT_TRUE(rest[0].has(kPropUnitCut));  // the text ended without a sentence end
}

TEST_F(StreamPass, JapaneseFullStopEndsWithoutBlank) {
  // A page whose byte 0xA1 is the wide full stop and 0xB0 a word
  // character of class 0.
  uint16_t chars[256];
  std::memcpy(chars, ctx_->currentPage->tables->chars, sizeof chars);
  chars[0xA1] = 513;
  chars[0xB0] = 192;
  ASSERT_EQ(NlpRegisterCodePage(handle_, 60002, chars), 73);
  addText("\xB0\xB0\xA1\xB0\xB0");
  LX_CB cb = req(258, 10564);
  cb.lx_num_cpg = 60002;
  cb = send(cb);
  EXPECT_EQ(shown(cb), "/ \xB0\xB0 \xA1 /~ \xB0\xB0");
  // Latin letters before it are no sentence in Japanese.
  elements_.clear();
  addText("ab\xA1\xB0\xB0");
  cb = req(258, 10564);
  cb.lx_num_cpg = 60002;
  EXPECT_EQ(shown(send(cb)), "/~ ab \xA1 \xB0\xB0");
}

// The double-byte full stop, exclamation and question marks of the built-in
// pages end a sentence in Japanese, Chinese and Korean with a blank after
// them or without one.
TEST_F(StreamPass, DoubleByteSentenceEnds) {
  struct Page {
    uint16_t page, language;
    std::string word, stop, exclamation, question;
  };
  const Page pages[] = {
      {932, 10564, "\x93\xFA\x96\x7B", "\x81\x42", "\x81\x49", "\x81\x48"},  // Shift-JIS
      {1381, 4030, "\xD6\xD0\xCE\xC4", "\xA1\xA3", "\xA3\xA1", "\xA3\xBF"},  // GB
      {944, 11438, "\xC7\xD1\xB1\xB9", "\xA1\xA3", "\xA3\xA1", "\xA3\xBF"},  // KS code
  };
  for (const Page& p : pages) {
    for (const std::string& mark : {p.stop, p.exclamation, p.question}) {
      for (const char* blank : {"", " "}) {
        SCOPED_TRACE(testing::Message() << p.page << " mark " << std::hex << (mark[0] & 0xFF)
                                        << (mark[1] & 0xFF) << " blank '" << blank << "'");
        elements_.clear();
        addText(p.word + mark + blank + p.word);
        LX_CB cb = req(258, p.language);
        cb.lx_num_cpg = p.page;
        cb = send(cb);
        EXPECT_EQ(cb.lx_rc, 45);
        EXPECT_EQ(shown(cb), "/ " + p.word + " " + mark + " /~ " + p.word);
      }
    }
  }
}

}  // namespace
}  // namespace qvx::lex::test
