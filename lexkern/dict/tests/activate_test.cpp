// Activating and deactivating dictionaries through the request entry.
#include "dict/dict.h"
#include "dictfixture.h"
#include "qvx/lexkern/dictformat.h"
#include "qvx/lexkern/status.h"

namespace qvx::lex::test {
namespace {

class ActivateTest : public DictTest {
 protected:
  void SetUp() override {
    DictTest::SetUp();
    handle_ = startContext();
  }
  uint16_t activate(const char* name, uint32_t size = sizeof(LX_ACTIVATE_REPLY), bool withReply = true) {
    LX_CB cb = request(9, handle_);
    name_ = name ? name : "";
    cb.lx_dict_names_p = name ? name_.data() : nullptr;
    cb.lx_reply_p = withReply ? &reply_ : nullptr;
    cb.lx_reply_size = size;
    cb.lx_reply_used = 77;
    NlpEntry(&cb);
    used_ = cb.lx_reply_used;
    return cb.lx_rc;
  }
  uint16_t deactivate(std::vector<uint8_t> tokens) {
    LX_CB cb = request(10, handle_);
    cb.lx_dict_tkns_ct = static_cast<LX_USHORT>(tokens.size());
    for (size_t i = 0; i < tokens.size() && i < LX_MAX_DICT_TKNS; ++i) cb.lx_dict_tkns[i] = tokens[i];
    NlpEntry(&cb);
    return cb.lx_rc;
  }
  void searchPath() { ASSERT_EQ(NlpSetSearchPath(handle_, dir_.c_str()), kRcOk); }
  LX_HNLPSERV handle_ = 0;
  LX_ACTIVATE_REPLY reply_{};
  std::string name_;
  uint32_t used_ = 0;
};

TEST_F(ActivateTest, TenLemmaDictionaryActivatesWithKindLevelAndLanguage) {
  write("us.dic", compileList(kTenLemmas));
  searchPath();
  ASSERT_EQ(activate("us.dic"), kRcOk);
  EXPECT_EQ(used_, 10u);
  EXPECT_EQ(reply_.dict_token, 1);
  EXPECT_EQ(reply_.dict_type, 0);
  EXPECT_EQ(reply_.dict_version, 23);
  EXPECT_EQ(reply_.lang_code, 6011);
  EXPECT_EQ(reply_.dict_content, 0x20);
  EXPECT_EQ(std::string(reply_.dict_name), (dir_ / "us.dic").string());
  EXPECT_EQ(activate("us.dic"), kRcExists);  // the same dictionary twice
  EXPECT_EQ(deactivate({1}), kRcOk);
  EXPECT_EQ(activate("us.dic"), kRcOk);  // the slot is free again
  // Context end deactivates what is left; the fixture checks nothing leaks.
}

TEST_F(ActivateTest, RequestChecksComeBeforeTheName) {
  write("us.dic", compileList(kTenLemmas));
  struct Case {
    const char* what;
    const char* name;
    uint32_t size;
    bool reply;
    uint16_t rc;
    uint32_t used;
  };
  std::string longName(257, 'a');
  std::string full = (dir_ / "us.dic").string();
  const Case cases[] = {
      {"no reply area", "us.dic", 16, false, kRcNoReplyArea, 0},
      {"reply area of 9", "us.dic", 9, true, 93, 0},
      {"null name", nullptr, 16, true, kRcBadName, 0},
      {"empty name", "", 16, true, kRcBadName, 0},
      {"257 characters", longName.c_str(), 16, true, kRcBadName, 10},
      {"bare name without search path", "us.dic", 16, true, kRcNotFound, 10},
      {"stop list without the field at 104", "us.stw", 16, true, kRcNotFound, 10},
      {"full path", full.c_str(), 16, true, kRcOk, 10},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(activate(c.name, c.size, c.reply), c.rc) << c.what;
    EXPECT_EQ(used_, c.used) << c.what;
  }
}

TEST_F(ActivateTest, TheTwentyFirstActivationFindsNoSlot) {
  std::vector<uint8_t> image = compileList(kTenLemmas);
  searchPath();
  for (int i = 1; i <= 21; ++i) write("d" + std::to_string(i) + ".dic", image);
  for (int i = 1; i <= 20; ++i) ASSERT_EQ(activate(("d" + std::to_string(i) + ".dic").c_str()), kRcOk);
  EXPECT_EQ(activate("d21.dic"), 90);
}

TEST_F(ActivateTest, DamagedOrUnknownFilesStayInactive) {
  std::vector<uint8_t> image = compileList(kTenLemmas);
  searchPath();
  std::vector<uint8_t> damaged = image;
  damaged[dictfmt::kNoticeAt] ^= 1;
  write("bad.dic", damaged);
  write("short.dic", std::vector<uint8_t>(image.begin(), image.begin() + 100));
  std::vector<uint8_t> kind3 = image;
  kind3[0] = 0x13;
  write("kind3.dic", kind3);
  EXPECT_EQ(activate("bad.dic"), kRcUnknownForm);
  EXPECT_EQ(activate("short.dic"), kRcUnknownForm);
  EXPECT_EQ(activate("kind3.dic"), kRcUnknownForm);
  EXPECT_EQ(deactivate({1}), kRcTokenNotOpen);
}

TEST_F(ActivateTest, DeactivationOutcomes) {
  write("us.dic", compileList(kTenLemmas));
  searchPath();
  ASSERT_EQ(activate("us.dic"), kRcOk);
  EXPECT_EQ(deactivate({0}), kRcTokenNotOpen);
  EXPECT_EQ(deactivate({21}), kRcTokenNotOpen);
  EXPECT_EQ(deactivate({2}), kRcTokenNotOpen);
  EXPECT_EQ(deactivate({1, 1}), kRcTokenCount);
  EXPECT_EQ(deactivate({1}), kRcOk);
  EXPECT_EQ(deactivate({1}), kRcTokenNotOpen);
}

}  // namespace
}  // namespace qvx::lex::test
