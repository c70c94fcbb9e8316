// The user path of function 5: a word in a user dictionary of the access
// module, its alias pieces and the aliases of its base forms.
#include <gtest/gtest.h>

#include "context/accessmodule.h"
#include "qvx/userdict/userdict.h"
#include "synfixture.h"

namespace qvx::lex::test {
namespace {

std::vector<uint8_t> letterCodes(const std::string& word) {
  std::vector<uint8_t> codes;
  EXPECT_TRUE(dictc::toLetterCodes(word, codes)) << word;
  return codes;
}

// An information block with a Syn piece: the aliases joined by 0x9B.
std::vector<uint8_t> aliasInfo(const std::vector<std::string>& aliases) {
  std::vector<uint8_t> syn;
  for (const std::string& a : aliases) {
    if (!syn.empty()) syn.push_back(0x9B);
    std::vector<uint8_t> c = letterCodes(a);
    syn.insert(syn.end(), c.begin(), c.end());
  }
  std::vector<uint8_t> info = {0x00, 0x40, uint8_t(syn.size() >> 8), uint8_t(syn.size())};
  info.insert(info.end(), syn.begin(), syn.end());
  return info;
}

class UserPath : public SynTest {
 protected:
  void SetUp() override {
    ops_.folders.accessModule = QVX_BIN_DIR;  // bound at the context's start
    SynTest::SetUp();
  }
  void TearDown() override {
    for (LX_HNLPSERV h = 1; h <= contextTableSize(); ++h)
      if (findContext(h)) endContext(h);
    SynTest::TearDown();
  }
  uint8_t activateUser(const std::map<std::string, std::vector<std::string>>& words, uint16_t language = 6011,
                       const std::string& name = "user.adb") {
    userdict::Entries entries;
    for (const auto& [word, aliases] : words) {
      userdict::Stored s;
      if (!aliases.empty()) s.info = aliasInfo(aliases);
      entries[letterCodes(word)] = s;
    }
    userdict::Header h;
    h.kind = 8;
    h.language = language;
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(userdict::write(h, entries, bytes));
    return activateFile(write(name, bytes));
  }
};

TEST_F(UserPath, AliasesOfTheWordAndOfItsBaseForms) {
  uint8_t user = activateUser({{"bigger", {"grander"}}, {"big", {"huge", "vast"}}, {"zebra", {}}});
  uint8_t main = activateSyn(kSynLemmas, kSynThesaurus);
  LX_CB cb = synRequest("bigger", {user, main});
  NlpEntry(&cb);
  ASSERT_EQ(cb.lx_rc, 73);
  EXPECT_EQ(cb.lx_dict_found_in, user);
  const SynEntries want = {{1, "bigger"}, {7, "grander"}, {7, "huge"}, {7, "vast"}};
  EXPECT_EQ(entries(cb), want);
  EXPECT_EQ(cb.lx_delivered_out_units, want.size());
  // All capitals: the aliases too.
  cb = synRequest("BIG", {user, main});
  NlpEntry(&cb);
  ASSERT_EQ(cb.lx_rc, 73);
  EXPECT_EQ(entries(cb), (SynEntries{{1, "BIG"}, {7, "HUGE"}, {7, "VAST"}}));
}

TEST_F(UserPath, AWordWithoutAliasesHasNoSynonyms) {
  uint8_t user = activateUser({{"zebra", {}}});
  LX_CB cb = synRequest("zebra", {user});
  NlpEntry(&cb);
  EXPECT_EQ(cb.lx_rc, 62);
  EXPECT_EQ(cb.lx_delivered_out_units, 0u);
  EXPECT_EQ(cb.lx_reply_used, 0u);
}

// An alias longer than a dictionary word (64 letters) is written whole.
TEST_F(UserPath, LongAliasesAreWrittenWhole) {
  const std::string alias(100, 'z');
  uint8_t user = activateUser({{"car", {alias, "auto"}}});
  LX_CB cb = synRequest("Car", {user});
  NlpEntry(&cb);
  ASSERT_EQ(cb.lx_rc, 73);
  EXPECT_EQ(entries(cb), (SynEntries{{1, "Car"}, {7, "Z" + alias.substr(1)}, {7, "Auto"}}));
}

// On a double-byte page the request word stands as the page's bytes; a
// user dictionary (of a double-byte language or not) holds the letter codes
// of single-byte characters. The word is found in that form and the results
// come back in the page's bytes as stored (EBCDIC on a host page), the base
// forms' aliases from a main dictionary of a one-byte language included.
TEST_F(UserPath, DoubleBytePagesFindTheUserForm) {
  const std::map<std::string, std::vector<std::string>> words = {{"walk", {"stroll", "amble"}},
                                                                 {"big", {"huge"}}, {"bigger", {}}};
  const struct {
    uint16_t page, language;
    std::string walk, Walk, stroll, amble, bigger, huge;
  } rows[] = {
      {932, 10564, "walk", "Walk", "stroll", "amble", "bigger", "huge"},
      {1381, 4030, "walk", "Walk", "stroll", "amble", "bigger", "huge"},
      {932, 6011, "walk", "Walk", "stroll", "amble", "bigger", "huge"},
      {939, 10564, "\xA6\x81\x93\x92", "\xE6\x81\x93\x92", "\xA2\xA3\x99\x96\x93\x93",
       "\x81\x94\x82\x93\x85", "\x82\x89\x87\x87\x85\x99", "\x88\xA4\x87\x85"},
  };
  uint8_t main = activateSyn(kSynLemmas, kSynThesaurus);
  for (const auto& row : rows) {
    const std::string name = std::to_string(row.page) + "-" + std::to_string(row.language);
    SCOPED_TRACE(name);
    uint8_t user = activateUser(words, row.language, name + ".adb");
    for (const std::string& asked : {row.walk, row.Walk}) {
      LX_CB cb = pageSynRequest(asked, {user, main}, row.page);
      NlpEntry(&cb);
      ASSERT_EQ(cb.lx_rc, 73);
      EXPECT_EQ(cb.lx_dict_found_in, user);
      EXPECT_EQ(rawSynEntries(reply_.data(), cb.lx_reply_used),
                (Entries{{1, row.walk}, {7, row.stroll}, {7, row.amble}}));
      EXPECT_EQ(cb.lx_delivered_out_units, 3u);
    }
    LX_CB cb = pageSynRequest(row.bigger, {user, main}, row.page);
    NlpEntry(&cb);
    ASSERT_EQ(cb.lx_rc, 73);
    EXPECT_EQ(rawSynEntries(reply_.data(), cb.lx_reply_used), (Entries{{1, row.bigger}, {7, row.huge}}));
  }
}

// A word with a double-byte character has no form in a user dictionary:
// the dictionary is passed over, nothing written.
TEST_F(UserPath, DoubleByteCharactersPassTheUserDictionaryOver) {
  uint8_t user = activateUser({{"walk", {"stroll"}}}, 10564);
  LX_CB cb = pageSynRequest("\x91\xE5", {user}, 932);  // a kanji
  NlpEntry(&cb);
  EXPECT_NE(cb.lx_rc, 73);
  EXPECT_EQ(cb.lx_dict_found_in, 255);
  EXPECT_EQ(cb.lx_delivered_out_units, 0u);
  EXPECT_EQ(cb.lx_reply_used, 0u);
}

}  // namespace
}  // namespace qvx::lex::test
