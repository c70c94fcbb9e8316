// Function 768 over a short text with a fake dictionary: words, base forms,
// sentence ends and word numbers, read through the exported queries.
#include "pipefix.h"

namespace qvx::lex::test {
namespace {

class AnalyseTest : public PipeFixture {};

TEST_F(AnalyseTest, WordsBaseFormsAndSentences) {
  known("The", 6, "the");
  known("cats", 2, "cat");
  known("ran", 1, "run");
  known("Dogs", 2, "dog");
  fake::fakeEngine().morphReplies["bark"] = morphReply("bark", {{2, {"bark"}}, {1, {"bark"}}});
  addText("The cats ran. Dogs bark.");
  LX_CB cb = analyse();
  cb.lx_sentence_f = 1;
  cb.lx_wordre_f = 1;
  cb = send(cb);
  ASSERT_EQ(cb.lx_rc, 73);
  EXPECT_EQ(cb.lx_cont_reply_f, 0);
  std::vector<Out> out = output(cb);
  // The class byte gathers the masks of the readings (noun 64, verb 32,
  // other 1); the full stop is no word of the dictionary.
  EXPECT_EQ(shownOut(out), "|0 The:1 =the cats:64 =cat ran:32 =run .:255 |1 Dogs:64 =dog bark:96 =bark =bark .:255");
  std::vector<uint16_t> types;
  std::vector<uint32_t> positions;
  for (const Out& o : out) {
    types.push_back(o.type);
    if (const Rec* w = o.first(kPropWord)) positions.push_back(w->position);
  }
  EXPECT_EQ(types, (std::vector<uint16_t>{3, 9, 9, 9, 9, 3, 9, 9, 9}));
  // Word numbers start again after each sentence end.
  EXPECT_EQ(positions, (std::vector<uint32_t>{0, 1, 2, 3, 0, 1, 2}));
  EXPECT_EQ(out[2].text, "cats");
  EXPECT_EQ(out[2].first(kPropWord)->structure, kFound);
}

TEST_F(AnalyseTest, WithoutSentenceFlagNoSentenceTokensAndNoBaseFormsUnasked) {
  known("cats", 2, "cat");
  addText("cats. cats");
  LX_CB cb = send(analyse());
  ASSERT_EQ(cb.lx_rc, 73);
  EXPECT_EQ(shownOut(output(cb)), "cats:64 .:255 cats:64");
}

// The request check, in its order; other request types answer 27.
TEST_F(AnalyseTest, RequestCheck) {
  addText("word");
  struct Case {
    const char* what;
    void (*change)(LX_CB&);
    uint16_t rc;
  };
  const Case cases[] = {
      {"no elements", [](LX_CB& c) { c.lx_elements_p = nullptr; c.lx_elements_ct = 0; }, 44},
      {"element count 0", [](LX_CB& c) { c.lx_elements_ct = 0; }, 13},
      {"no reply area", [](LX_CB& c) { c.lx_reply_p = nullptr; }, 69},
      {"reply size 0", [](LX_CB& c) { c.lx_reply_size = 0; }, 69},
      {"element format", [](LX_CB& c) { c.lx_elt_format = 1; }, 14},
      {"synonym flag", [](LX_CB& c) { c.lx_func_code = 769; c.lx_synonym_f = 2; }, 32},
      {"word-form flag", [](LX_CB& c) { c.lx_func_code = 769; c.lx_wordex_f = 2; }, 34},
      {"base-form flag", [](LX_CB& c) { c.lx_wordre_f = 2; }, 38},
      {"part of speech", [](LX_CB& c) { c.lx_pos_f = 6; }, 26},
      {"word modification", [](LX_CB& c) { c.lx_word_mod_f = 2; }, 36},
      {"stop words", [](LX_CB& c) { c.lx_stopw_f = 2; }, 30},
      {"decomposition", [](LX_CB& c) { c.lx_wordde_f = 2; }, 33},
      {"sentence flag", [](LX_CB& c) { c.lx_sentence_f = 2; }, 29},
      {"request type", [](LX_CB& c) { c.lx_rqst_type = 2; }, 27},
      // Function 17 takes 19 tokens: a twentieth is refused at once.
      {"20 tokens", [](LX_CB& c) { c.lx_dict_tkns_ct = 20; }, 12},
      {"token not active", [](LX_CB& c) { c.lx_dict_tkns[0] = 2; }, 11},
  };
  for (const Case& k : cases) {
    LX_CB cb = analyse();
    k.change(cb);
    cb = send(cb);
    EXPECT_EQ(cb.lx_rc, k.rc) << k.what;
  }
  // 768 does not read the flags of 769, nor 769 the sentence flag.
  LX_CB cb = analyse();
  cb.lx_synonym_f = 7;
  EXPECT_EQ(send(cb).lx_rc, 73);
  cb = analyse(kAnalyseForms);
  cb.lx_sentence_f = 7;
  EXPECT_EQ(send(cb).lx_rc, 73);
}

TEST_F(AnalyseTest, LongWordIsNotLookedUp) {
  std::string w64(64, 'a'), w65(65, 'b');
  addText(w64 + " " + w65);
  LX_CB cb = send(analyse());
  ASSERT_EQ(cb.lx_rc, 73);
  std::vector<Out> out = output(cb);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[1].first(kPropWord)->wordClass, kClassNone);
  EXPECT_EQ(out[1].first(kPropWord)->text, w65);
  // Only the 64-byte word reached function 17.
  EXPECT_EQ(fake::fakeEngine().morphCalls, 1);
}

TEST_F(AnalyseTest, StopWordsGiveNothing) {
  known("cats", 2, "cat");
  known("the", 6, "the");
  fake::fakeEngine().knownWords = {"the"};
  addText("the cats");
  LX_CB cb = analyse();
  cb.lx_stopw_f = 1;
  cb.lx_stopw_tkns_ct = 1;
  cb.lx_stopw_tkns[0] = 1;
  cb = send(cb);
  ASSERT_EQ(cb.lx_rc, 73);
  std::vector<Out> out = output(cb);
  EXPECT_EQ(shownOut(out), "cats:64");
  // The stop word still counts as a word.
  EXPECT_EQ(out[0].first(kPropWord)->position, 1u);
}

// A stop list the engine refuses to be asked about is a fault of the
// request, never a list without stop words: the words would go out unfiltered.
TEST_F(AnalyseTest, AStopListThatCannotBeAskedIsAFault) {
  known("cats", 2, "cat");
  addText("the cats");
  for (uint16_t refusal : {uint16_t{13}, uint16_t{19}, uint16_t{86}}) {
    SCOPED_TRACE(refusal);
    static uint16_t answer;
    answer = refusal;
    ownOps(*ctx_).words.verify = [](LX_CB&, Context&) -> uint16_t { return answer; };
    LX_CB cb = analyse();
    cb.lx_stopw_f = 1;
    cb.lx_stopw_tkns_ct = 1;
    cb.lx_stopw_tkns[0] = 1;
    cb = send(cb);
    EXPECT_EQ(cb.lx_rc, 86);
    EXPECT_EQ(shownOut(output(cb)), "");
  }
}

// A language whose handler has no steps still gets the default classes: a
// delimiter is no word, with or without dictionaries.
TEST_F(AnalyseTest, LanguagesWithoutStepsStillKnowTheirDelimiters) {
  addText("Nai, oxi.");
  for (uint16_t language : {uint16_t{5942}, uint16_t{17919}, uint16_t{1234}}) {
    SCOPED_TRACE(language);
    LX_CB cb = analyse();
    cb.lx_lang_code = language;
    cb.lx_dict_tkns_ct = 0;
    cb = send(cb);
    ASSERT_EQ(cb.lx_rc, 73);
    EXPECT_EQ(shownOut(output(cb)), "Nai:0 ,:255 oxi:0 .:255");
  }
}

TEST_F(AnalyseTest, TrailingFullStopIsDroppedBeforeTheLookUp) {
  known("etc", 6, "etc");
  addText("etc.");
  LX_CB cb = send(analyse());
  ASSERT_EQ(cb.lx_rc, 73);
  std::string shown = shownOut(output(cb));
  EXPECT_EQ(shown.substr(0, 5), "etc:1");
}

TEST_F(AnalyseTest, WithoutDictionariesEveryWordIsKnown) {
  addText("any words");
  LX_CB cb = analyse();
  cb.lx_dict_tkns_ct = 0;
  cb = send(cb);
  ASSERT_EQ(cb.lx_rc, 73);
  EXPECT_EQ(shownOut(output(cb)), "any:0 words:0");
  EXPECT_EQ(fake::fakeEngine().morphCalls, 0);
}

// Part-of-speech selection: lx_pos_f 1 keeps nouns (64) only; 5 keeps none.
TEST_F(AnalyseTest, ClassMaskSelectsReadings) {
  known("cats", 2, "cat");
  known("ran", 1, "run");
  addText("cats ran");
  LX_CB cb = analyse();
  cb.lx_pos_f = 1;
  cb.lx_wordre_f = 1;
  EXPECT_EQ(shownOut(output(send(cb))), "cats:64 =cat");
  cb.lx_pos_f = 5;
  EXPECT_EQ(shownOut(output(send(cb))), "");
}

}  // namespace
}  // namespace qvx::lex::test
