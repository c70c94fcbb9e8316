// Function 5 on double-byte pages: the dictionaries of the double-byte
// languages, compiled in the double-byte word form with a thesaurus, answer
// in the request's page, host pages through their PC partner.
#include <gtest/gtest.h>

#include "synfixture.h"

namespace qvx::lex::test {
namespace {

// A word of the dictionary and of the request: UTF-8 in the named set.
std::string encode(const std::string& utf8, const char* charset) { return inCharset(utf8, charset); }

// Characters both the Japanese and the simplified Chinese sets hold.
const char* kLemmas = "大\tadj\n巨大\tadj\n大型\tadj\n非常\tadv\n小\tadj\n";
// "大" among its own synonyms, a two-word synonym, one the pages cannot
// write and a head that is no lemma.
const char* kThesaurus =
    "UTF-8\n"
    "大|1\n"
    "(adj)|巨大|大|非常 大|大型|€\n"
    "首都|1\n"
    "(noun)|中\n";

class WidePage : public SynTest {
 protected:
  // The lists compiled for PC page `page` as a dictionary of `language`.
  uint8_t activateWideSyn(uint16_t page, uint16_t language, const std::string& name) {
    std::istringstream lemmaText(kLemmas), thesaurusText(kThesaurus);
    std::vector<dictc::LemmaEntry> lemmas;
    std::string error;
    EXPECT_TRUE(dictc::readLemmaList(lemmaText, lemmas, error)) << error;
    EXPECT_TRUE(dictc::toWideWordForms(lemmas, page, error)) << error;
    thesaurus_.clear();
    counts_ = {};
    EXPECT_TRUE(dictc::readThesaurus(thesaurusText, thesaurus_, counts_, error)) << error;
    EXPECT_TRUE(dictc::toWideThesaurus(thesaurus_, page, error)) << error;
    dictc::CompileOptions o;
    o.language = language;
    o.thesaurus = &thesaurus_;
    o.thesaurusCounts = &counts_;
    std::vector<uint8_t> image;
    EXPECT_TRUE(dictc::compileDictionary(lemmas, o, image, error)) << error;
    return activateFile(write(name, image));
  }
};

TEST_F(WidePage, SynonymsInTheRequestsPage) {
  struct Case {
    uint16_t dictPage, language, page;
    const char* charset;
    char blank;
  } cases[] = {
      {932, 10564, 932, "SHIFT_JIS", ' '},
      {932, 10564, 939, "IBM939", '\x40'},  // host: shift codes around each word
      {1381, 4029, 1381, "GB2312", ' '},
      {1381, 4029, 935, "IBM935", '\x40'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    uint8_t token = activateWideSyn(c.dictPage, c.language, "wide" + std::to_string(c.page) + ".dic");
    EXPECT_EQ(counts_.headsSkipped, 1u);     // 首都 is no lemma
    EXPECT_EQ(counts_.synonymsLeftOut, 1u);  // € has no double-byte form
    auto page = [&](const char* utf8) { return encode(utf8, c.charset); };
    LX_CB cb = pageSynRequest(page("大"), {token}, c.page);
    NlpEntry(&cb);
    ASSERT_EQ(cb.lx_rc, 73);
    EXPECT_EQ(elements_[0].lx_rc, 0);  // the analysis leaves the caller's element alone
    // The word's inflection was analysed on every page, host pages through
    // their PC partner: the analysis kept its reply under the word's bytes.
    const std::string word = page("大");
    const uint8_t* saved = nullptr;
    uint16_t savedLength = 0;
    EXPECT_TRUE(cachedReply(record(token).morphCache, reinterpret_cast<const uint8_t*>(word.data()),
                            word.size(), saved, savedLength));
    const Entries want = {{2, std::string(1, '\3')}, {1, page("大")}, {7, page("巨大")},
                          {7, page("非常") + c.blank + page("大")}, {7, page("大型")}};
    EXPECT_EQ(rawSynEntries(reply_.data(), cb.lx_reply_used), want);
    EXPECT_EQ(cb.lx_delivered_out_units, want.size());
    EXPECT_EQ(cb.lx_dict_found_in, token);

    cb = pageSynRequest(page("中"), {token}, c.page);  // not in the dictionary
    NlpEntry(&cb);
    EXPECT_EQ(cb.lx_rc, 87);
    EXPECT_EQ(cb.lx_reply_used, 0u);
    EXPECT_EQ(cb.lx_dict_found_in, 255);
    cb = pageSynRequest(page("小"), {token}, c.page);  // a lemma without synonyms
    NlpEntry(&cb);
    EXPECT_EQ(cb.lx_rc, 62);
  }
}

// A word with no double-byte form passes the dictionary over: on a host
// page, single bytes outside the shift codes or half a character; on any
// page, more characters than a stored word holds.
TEST_F(WidePage, WordsWithoutTheDoubleByteForm) {
  uint8_t token = activateWideSyn(932, 10564, "ja.dic");
  struct Case {
    const char* name;
    std::string bytes;
    uint16_t page;
  } cases[] = {
      {"single bytes on a host page", "\xC1\xC2", 939},
      {"half a character", std::string("\x0E\x45", 2), 939},
      {"ten characters", encode("大大大大大大大大大大", "SHIFT_JIS"), 932},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LX_CB cb = pageSynRequest(c.bytes, {token}, c.page);
    NlpEntry(&cb);
    EXPECT_EQ(cb.lx_rc, 87);
    EXPECT_EQ(cb.lx_dict_found_in, 255);
  }
}

}  // namespace
}  // namespace qvx::lex::test
