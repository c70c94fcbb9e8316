// The real engine's sentence-begin search and phonetic forms, on small
// compiled dictionaries.
#include <gtest/gtest.h>

#include <sstream>

#include "analysis/seam/wordsearch.h"
#include "morphfixture.h"
#include "qvx/dictc/dictc.h"

namespace qvx::lex::test {
namespace {

// Drives the sentence-begin search and the phonetic forms directly on the context of a live
// handle, with dictionaries compiled from the source text in each test. Both functions read the
// context's current code page, so a function-17 request goes through NlpEntry first to set that
// page, and only then is the seam function called. Results come back in page 500 bytes and are
// converted before they are compared.
class WordSearch : public MorphTest {
 protected:
  std::vector<std::string> sentenceForms(uint8_t token, const std::string& word, uint16_t& rc) {
    LX_CB cb = morphRequest(17, {word}, {token});
    LX_CB selects = cb;  // the request's page becomes the context's
    // The entry gets a copy, so the search below starts from the request as it was built.
    NlpEntry(&selects);
    SentenceForms out;
    rc = seam::sentenceBaseForms(*findContext(handle_), cb, out);
    std::vector<std::string> shown;
    for (uint8_t i = 0; i < out.count; ++i)
      shown.push_back(dictc::fromPage500(reinterpret_cast<const char*>(out.forms[i])));
    return shown;
  }
};

// A capitalised first word: known in small letters, only capitalised, both.
TEST_F(WordSearch, SentenceFirstWordFindsEverySpelling) {
  uint8_t token = activate("Bill\tname\nbill\tnoun\tbills\nParis\tname\nthe\tdet\n");
  struct Case {
    const char* word;
    std::vector<std::string> forms;
    uint16_t rc;
  };
  // Bill is found twice: "bill" gives the noun, "Bill" gives the name and the noun again, and that
  // second noun is dropped as a repeat of the small-letter one.
  const Case cases[] = {
      {"The", {"the"}, 73},
      {"Paris", {"Paris"}, 73},
      {"Bill", {"Bill", "bill"}, 73},
      {"Bills", {"bill"}, 73},
      {"Zorp", {}, 87},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    uint16_t rc = 0;
    std::vector<std::string> forms = sentenceForms(token, c.word, rc);
    EXPECT_EQ(rc, c.rc);
    // Small-letter forms are stored first, so both sides are sorted to compare the sets and not
    // their order.
    std::sort(forms.begin(), forms.end());
    std::vector<std::string> want = c.forms;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(forms, want);
  }
}

TEST_F(WordSearch, PhoneticFormByTheDictionaryRules) {
  std::istringstream rules("ph -> f");
  dictc::CompileOptions o;
  std::string error;
  ASSERT_TRUE(dictc::compileFormRules(rules, o.formRecord, error)) << error;
  uint8_t withRules = activate("phone\tnoun\n", "ph.dic", o);
  uint8_t without = activate("phone\tnoun\n", "plain.dic");
  Context& ctx = *findContext(handle_);
  LX_CB selects = morphRequest(17, {"phone"}, {withRules});  // the request's page
  NlpEntry(&selects);
  std::string word = dictc::toPage500("phone");
  unsigned char out[64];
  uint16_t length = 0;
  auto* text = reinterpret_cast<const unsigned char*>(word.data());
  ASSERT_EQ(seam::phoneticForm(ctx, withRules, text, 5, out, sizeof out, length), 73);
  EXPECT_EQ(dictc::fromPage500(std::string(reinterpret_cast<char*>(out), length)), "fone");
  EXPECT_EQ(seam::phoneticForm(ctx, without, text, 5, out, sizeof out, length), 87);
  // The length still held 4 from the call before, so this shows that a failing call resets it.
  EXPECT_EQ(length, 0);
  // A form cut to the caller's area, NUL-ended.
  ASSERT_EQ(seam::phoneticForm(ctx, withRules, text, 5, out, 3, length), 73);
  // Room for 3 bytes leaves two letters and the NUL, so "fone" becomes "fo" and the code is still
  // 73.
  EXPECT_EQ(length, 2);
  EXPECT_EQ(out[2], 0);
}

}  // namespace
}  // namespace qvx::lex::test
