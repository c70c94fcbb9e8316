// Function 17 on words a dictionary holds only rewritten: the second tries
// of the dictionary's language (letter substitution, clitics) and the split
// after an elided prefix, each reached through the one-dictionary search.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "engine/lexdata/langdata.h"
#include "morph/driver/driver.h"
#include "morphfixture.h"

namespace qvx::lex::test {
namespace {

class Rewrite : public MorphTest {
 protected:
  void SetUp() override {
    MorphTest::SetUp();
    ownOps(handle_).folders.languageData = dir_.c_str();
  }
  void languageFile(int index, const std::string& text) {
    char name[16];
    std::snprintf(name, sizeof name, "lang%02d.txt", index);
    std::ofstream(dir_ / name) << text;
  }
  // The one-dictionary search on the word as function 17 codes it.
  MorphHit search(uint8_t token, const std::string& word, CodedWord& searched) {
    LX_CB cb = morphRequest(17, {word}, {token});
    CodedWord coded;
    EXPECT_EQ(findContext(handle_)->ops->morphEngine.bind(cb, *findContext(handle_)), 73);
    EXPECT_EQ(findContext(handle_)->ops->morphEngine.code(*findContext(handle_), cb.lx_elements_p, 1, coded), 73);
    MorphHit hit;
    EXPECT_EQ(NlpMorphSearch(*findContext(handle_), token, record(token), coded, hit, searched), 73) << word;
    return hit;
  }
};

// Language index 4 substitutes letters (c read as k) and elides "d" before
// an apostrophe; index 13 cuts clitics after a hyphen, and then keeps only
// verbs.
TEST_F(Rewrite, EachRewriteFindsTheWordsBaseForms) {
  languageFile(4, "substitute c=k\nprefix d l\n");
  languageFile(13, "clitic lo la\n");
  dictc::CompileOptions dutch, portuguese;
  dutch.language = 14034;       // language index 4
  portuguese.language = 16077;  // language index 13
  uint8_t nl = activate("kleur\tnoun\tkleuren\n", "nl.dic", dutch);
  uint8_t pt = activate("dar\tverb\tdá\tdou\n", "pt.dic", portuguese);
  const struct {
    const char* word;
    uint8_t token;
    uint8_t foundFlag;
    const char* matched;
    std::vector<std::string> forms;
  } cases[] = {
      {"kleuren", nl, 1, "kleuren", {"kleur"}},
      {"cleuren", nl, 3, "kleuren", {"kleur"}},    // the second try's substitution
      {"d'kleuren", nl, 2, "kleuren", {"kleur"}},  // the elision split
      {"dá-lo", pt, 5, "dá", {"dar"}},             // the clitic cut
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    LX_CB cb = morphRequest(17, {c.word}, {c.token});
    NlpEntry(&cb);
    ASSERT_EQ(cb.lx_rc, 73);
    EXPECT_EQ(cb.lx_dict_found_in, c.token);
    EXPECT_EQ(forms(cb), c.forms);
    CodedWord searched;
    MorphHit hit = search(c.token, c.word, searched);
    EXPECT_EQ(hit.foundFlag, c.foundFlag);
    CodedWord expected;
    LX_CB other = morphRequest(17, {c.matched}, {c.token});
    ASSERT_EQ(findContext(handle_)->ops->morphEngine.code(*findContext(handle_), other.lx_elements_p, 1, expected), 73);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(searched.small), searched.length),
              std::string(reinterpret_cast<char*>(expected.small), expected.length));
  }
  // Without the rewrites' data the rewritten words are not found.
  for (const char* word : {"xleuren", "x'kleuren"}) {
    LX_CB cb = morphRequest(17, {word}, {nl});
    NlpEntry(&cb);
    EXPECT_EQ(cb.lx_rc, 87) << word;
  }
}

}  // namespace
}  // namespace qvx::lex::test
