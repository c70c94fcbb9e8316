// Function 17 on the Korean pages 933 and 944: the word through the real
// Korean analyser over a small dictionary in the analyser's code, the
// reply walked the way the book file builder walks it.
#include "kojohab.h"
#include "morph/doublebyte/koreanpath.h"
#include "morphfixture.h"

namespace qvx::lex::test {
namespace {

// Hand-tagged stems: the tags are the Korean tag table's (NN 1, VTV 7,
// AJ_RHJ 22).
const char* kKorean =
    "학교\tnn\n"
    "먹\tvtv\n"
    "하얗\taj_rhj\n";

std::string fromEuc(const std::string& t) { return convert(t, "UTF-8", "EUC-KR"); }
std::string fromHost(const std::string& t) { return convert(t, "UTF-8", "IBM933"); }

struct Page {
  uint16_t number;
  std::string (*encode)(const std::string&);
  std::string (*decode)(const std::string&);
};
std::string toEuc(const std::string& t) { return convert(t, "EUC-KR", "UTF-8"); }
std::string toHost(const std::string& t) { return convert(t, "IBM933", "UTF-8"); }
const Page kPages[] = {{944, toEuc, fromEuc}, {933, toHost, fromHost}};

class KoreanPath : public MorphTest, public testing::WithParamInterface<Page> {
 protected:
  void SetUp() override {
    MorphTest::SetUp();
    token_ = activateWide(kKorean, 11438, "ko.dic", 933);
  }
  // A function-17 request on one word of the page.
  LX_CB koreanRequest(const std::string& utf8) {
    LX_CB cb = morphRequest(17, {}, {token_});
    texts_ = {GetParam().encode(utf8)};
    elements_.assign(1, LX_ELEMENT{});
    elements_[0] = {reinterpret_cast<LX_UCHAR*>(texts_[0].data()), nullptr,
                    static_cast<LX_USHORT>(texts_[0].size()), 0, 1, 0, 0, 0};
    cb.lx_num_cpg = GetParam().number;
    cb.lx_elements_p = elements_.data();
    cb.lx_elements_ct = 1;
    return cb;
  }
  std::vector<std::string> walked(const LX_CB& cb) {
    return builderForms(reply_.data(), cb.lx_reply_used, GetParam().decode);
  }
  uint8_t token_ = 0;
};

TEST_P(KoreanPath, BaseFormsOfTheAnalyser) {
  struct Case {
    const char* word;
    std::vector<std::string> forms;
  } cases[] = {
      {"학교에서", {"학교"}}, {"학교", {"학교"}}, {"먹었다", {"먹"}}, {"하얀", {"하얗"}},
      {"abc", {"abc"}},         // single bytes back as single bytes, not full-width
      {"학교였다", {"학교"}},  // the copula's past contracted after a vowel: 이 + 었 = 였
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    LX_CB cb = koreanRequest(c.word);
    NlpEntry(&cb);
    ASSERT_EQ(cb.lx_rc, 73);
    EXPECT_EQ(walked(cb), c.forms);
    EXPECT_EQ(cb.lx_dict_found_in, token_);
    EXPECT_EQ(elements_[0].lx_rc, 73);
  }
}

TEST_P(KoreanPath, TheReplysHeadAndWord) {
  LX_CB cb = koreanRequest("학교에서");
  NlpEntry(&cb);
  ASSERT_EQ(cb.lx_rc, 73);
  std::vector<uint8_t> got = bytes(cb);
  // The caller's word as written (933's with the shift codes it brings), then one result.
  const std::string& word = texts_[0];
  size_t shown = word.size();
  ASSERT_GT(got.size(), 1 + shown + 1 + 13u);
  EXPECT_EQ(got[0], shown);
  EXPECT_EQ(std::string(got.begin() + 1, got.begin() + 1 + shown), word);
  EXPECT_EQ(got[1 + shown], 1);  // one analysis
  const uint8_t* head = got.data() + 2 + shown;
  EXPECT_EQ(std::string(head, head + 2), dictc::toPage500("NN"));  // the stem's tag
  EXPECT_EQ(head[2], 0);
  EXPECT_EQ(head[7], 2);                 // a noun
  EXPECT_EQ(head[8] | head[9] << 8, 1);  // NN's place in the tag table
  EXPECT_EQ(head[12], 1);                // one form

  // The same word again comes from the word result cache, unchanged.
  LX_CB again = koreanRequest("학교에서");
  NlpEntry(&again);
  EXPECT_EQ(again.lx_rc, 73);
  EXPECT_EQ(bytes(again), got);
}

TEST_P(KoreanPath, WordsItCannotAnswer) {
  LX_CB cb = koreanRequest("컴퓨터");  // no stem of the dictionary
  NlpEntry(&cb);
  EXPECT_EQ(cb.lx_rc, 87);
  EXPECT_EQ(cb.lx_reply_used, 0u);

  cb = koreanRequest("학교에서");
  cb.lx_reply_size = 12;  // the result's head does not fit
  NlpEntry(&cb);
  EXPECT_EQ(cb.lx_rc, 93);
}

INSTANTIATE_TEST_SUITE_P(Pages, KoreanPath, testing::ValuesIn(kPages),
                         [](const testing::TestParamInfo<Page>& p) { return std::to_string(p.param.number); });

// The compiler stores page 933's Korean words in the analyser's code: every
// Hangul syllable in Johab (also those 933 cannot write), Latin letters and
// digits as their row-0x42 twins.
TEST(KoreanWordForm, TheAnalysersCode) {
  std::vector<dictc::LemmaEntry> lemmas{{"학교1", "nn", {}}, {"똠", "nn", {}}, {"A", "nn", {}}};
  std::string error;
  ASSERT_TRUE(dictc::toWideWordForms(lemmas, 933, error)) << error;
  EXPECT_EQ(lemmas[0].lemma, dictc::wideWordForm(jo("학교") + "\x42\xF1"));
  EXPECT_EQ(lemmas[1].lemma, dictc::wideWordForm(jo("똠")));
  EXPECT_EQ(lemmas[2].lemma, dictc::wideWordForm("\x42\xC1"));
}

TEST_F(MorphTest, AKoreanWordWithoutAJohabCode) {
  uint8_t token = activateWide(kKorean, 11438, "ko.dic", 933);
  std::string half = "\xB0";  // half a 944 character
  LX_CB cb = morphRequest(17, {}, {token});
  elements_.assign(1, LX_ELEMENT{});
  elements_[0] = {reinterpret_cast<LX_UCHAR*>(half.data()), nullptr, 1, 0, 1, 0, 0, 0};
  cb.lx_num_cpg = 944;
  cb.lx_elements_p = elements_.data();
  cb.lx_elements_ct = 1;
  NlpEntry(&cb);
  EXPECT_EQ(cb.lx_rc, 87);
  EXPECT_EQ(elements_[0].lx_rc, 87);
}

}  // namespace
}  // namespace qvx::lex::test
