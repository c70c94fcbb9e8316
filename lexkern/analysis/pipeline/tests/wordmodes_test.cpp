// The sentence-begin mode (a sentence's first word delivered in its
// dictionary spelling) and phonetic forms, over the fakes.
#include <algorithm>
#include <cctype>

#include "pipefix.h"

namespace qvx::lex::test {
namespace {

class WordModesTest : public PipeFixture {
 protected:
  // The request's text alone, without the elements of earlier requests.
  void only(const std::string& text) {
    texts_.clear();
    elements_.clear();
    addText(text);
  }
  LX_CB sentenceBegin() {
    LX_CB cb = analyse();
    cb.lx_sent_begin_f = 1;
    return cb;
  }
  static void forms(uint8_t token, const std::string& word, std::vector<std::string> bases) {
    fake::fakeEngine().sentenceForms[token][word] = std::move(bases);
  }
};

// A capitalised first word of a sentence: known only in small letters,
// only capitalised, or both ways; the same word later in the sentence is
// delivered as it stands.
TEST_F(WordModesTest, SentenceFirstWordTakesItsDictionarySpellings) {
  struct Case {
    const char* what;
    std::vector<std::string> bases;
    const char* shown;
  };
  const Case cases[] = {
      {"small letters only", {"will"}, "will:0 Will:0 .:255"},
      {"capitalised only", {"Will"}, "Will:0 Will:0 .:255"},
      {"both", {"will", "Will"}, "will:0 Will:0 Will:0 .:255"},
      {"unknown", {}, "Will:255 Will:255 .:255"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake::resetFakeEngine();
    fake::fakeEngine().capabilities[1] = 32;
    if (!c.bases.empty()) forms(1, "Will", c.bases);
    only("Will Will.");
    LX_CB cb = send(sentenceBegin());
    ASSERT_EQ(cb.lx_rc, 73);
    std::vector<Out> out = output(cb);
    EXPECT_EQ(shownOut(out), c.shown);
    // The forms of the first word ride on one output token, known (state 1).
    ASSERT_FALSE(out.empty());
    for (const Rec& r : out[0].recs) {
      if (!c.bases.empty()) {
        EXPECT_EQ(r.structure & 3, kFound);
      }
    }
    // Function 17 is never asked in this mode.
    EXPECT_EQ(fake::fakeEngine().morphCalls, 0);
  }
}

// Forms of several dictionaries are gathered once each, at most four.
TEST_F(WordModesTest, SentenceFormsFromEveryDictionaryDistinctAndAtMostFour) {
  fake::fakeEngine().capabilities[2] = 32;
  forms(1, "Ab", {"ab", "Ab", "AB"});
  forms(2, "Ab", {"Ab", "aB", "ab-x"});
  addText("Ab");
  LX_CB cb = sentenceBegin();
  cb.lx_dict_tkns_ct = 2;
  cb.lx_dict_tkns[1] = 2;
  cb = send(cb);
  ASSERT_EQ(cb.lx_rc, 73);
  EXPECT_EQ(shownOut(output(cb)), "ab:0 Ab:0 AB:0 aB:0");
}

// Any flag that asks for base forms analyses the word itself.
TEST_F(WordModesTest, SentenceBeginModeOnlyWhenNothingElseAsks) {
  known("Will", 2, "will");
  forms(1, "Will", {"will"});
  struct Case {
    const char* what;
    void (*change)(LX_CB&);
  };
  const Case cases[] = {
      {"base forms asked", [](LX_CB& c) { c.lx_wordre_f = 1; }},
      {"class mask", [](LX_CB& c) { c.lx_pos_f = 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    only("Will");
    fake::fakeEngine().sentenceCalls = 0;
    LX_CB cb = sentenceBegin();
    c.change(cb);
    cb = send(cb);
    ASSERT_EQ(cb.lx_rc, 73);
    EXPECT_EQ(fake::fakeEngine().sentenceCalls, 0);
    ASSERT_FALSE(output(cb).empty());
    EXPECT_EQ(output(cb)[0].first(kPropWord)->text, "Will");
  }
}

// Phonetic forms come from the first dictionary with word-form rules, for
// found words, unknown words and the whole of a decomposed word; 768 and
// 769 give the record one size, 768 with a type code of 0.
TEST_F(WordModesTest, PhoneticFormsByTheFirstDictionaryWithRules) {
  auto upper = [](const std::string& w) {
    std::string s = w;
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char ch) { return std::toupper(ch); });
    return s;
  };
  fake::fakeEngine().capabilities[2] = 32 | 8;
  fake::fakeEngine().phonetic[2] = upper;
  known("cats", 2, "cat");
  addText("cats dogz");
  LX_CB cb = analyse();
  cb.lx_dict_tkns_ct = 2;
  cb.lx_dict_tkns[1] = 2;
  cb.lx_phonetic_f = 1;
  cb = send(cb);
  ASSERT_EQ(cb.lx_rc, 73);
  std::vector<Out> out = output(cb);
  EXPECT_EQ(shownOut(out), "cats:64 #CATS dogz:255 #DOGZ");
  EXPECT_EQ(out[0].first(kPropPhonetic)->typeCode, 0);
  static_assert(sizeof(FormRecord) == sizeof(void*) + 8, "0x403D: one size under both");

  // Without the flag, or with no dictionary that has rules, nothing.
  only("cats");
  cb.lx_phonetic_f = 0;
  cb.lx_rqst_type = 0;
  EXPECT_EQ(shownOut(output(send(cb))), "cats:64");
  fake::fakeEngine().phonetic.clear();
  only("cats");
  cb.lx_phonetic_f = 1;
  EXPECT_EQ(shownOut(output(send(cb))), "cats:64");
}

TEST_F(WordModesTest, PhoneticFormsOfADecomposedWordAndItsComponents) {
  fake::fakeEngine().capabilities[1] = 32 | 16 | 8;
  fake::fakeEngine().phonetic[1] = [](const std::string& w) { return w + "!"; };
  known("ab", 2, "ab");
  known("cd", 2, "cd");
  fake::fakeEngine().decompositions["abcd"] = decompositionReply({{"ab", "cd"}});
  addText("abcd");
  LX_CB cb = analyse();
  cb.lx_wordde_f = 1;
  cb.lx_phonetic_f = 1;
  cb = send(cb);
  ASSERT_EQ(cb.lx_rc, 73);
  EXPECT_EQ(shownOut(output(cb)), "abcd:255 #abcd! ab:64 #ab! cd:64 #cd! =abcd");
}

}  // namespace
}  // namespace qvx::lex::test
