// Activating and deactivating dictionaries through the request entry.
#include "dict/dict.h"
#include "dictfixture.h"
#include "qvx/dict/dictformat.h"
#include "qvx/lexkern/status.h"

namespace qvx::lex::test {
namespace {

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

TEST_F(ActivateTest, ProbeTakesLevels21To23AndTheLanguageOfTheirKind) {
  searchPath();
  const struct {
    uint8_t level;
    uint16_t language;
    uint16_t rc, replyLanguage;
  } cases[] = {
      {20, 6011, kRcUnknownForm, 0}, {21, 4841, kRcOk, 4841}, {22, 4841, kRcOk, 4841},
      {23, 6011, kRcOk, 6011},       {24, 6011, kRcUnknownForm, 0},
      {21, 1, kRcOk, 0},  // level 21 without an entry of the language list: 0
  };
  int n = 0;
  for (const auto& c : cases) {
    dictc::CompileOptions o;
    o.level = c.level == 20 || c.level == 24 ? 23 : c.level;
    o.language = c.language;
    std::vector<uint8_t> image = compileList(kTenLemmas, o);
    image[dictfmt::kLevelByte] = c.level;
    std::string name = "l" + std::to_string(n++) + ".dic";
    write(name, image);
    reply_ = {};
    EXPECT_EQ(activate(name.c_str()), c.rc) << name;
    EXPECT_EQ(reply_.lang_code, c.replyLanguage) << name;
    if (c.rc == kRcOk) {
      EXPECT_EQ(reply_.dict_version, c.level) << name;
    }
  }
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

namespace qvx::lex::test {
namespace {

// Damage that leaves every section inside the file, so only the checks of
// what a section holds can find it. Each is refused at activation: a
// dictionary that activated would give no base form for any word, and the
// book would be built without them and without a word said.
TEST_F(ActivateTest, DamagedSectionsAreRefusedAtActivation) {
  using namespace dictfmt;
  const std::vector<uint8_t> good = compileList(kTenLemmas);  // blocks of 512: a word section
  ASSERT_GT(get16(good.data() + kSect2Blocks), 1);
  ASSERT_NE(get16(good.data() + kSect6Start), 0);
  const struct {
    const char* what;
    void (*damage)(std::vector<uint8_t>&);
  } cases[] = {
      {"category table gone",
       [](std::vector<uint8_t>& d) { put16(d.data() + kSect3Start, 0), put16(d.data() + kSect3Blocks, 0); }},
      {"section 2 moved one block on",
       [](std::vector<uint8_t>& d) {
         put16(d.data() + kSect2Start, static_cast<uint16_t>(get16(d.data() + kSect2Start) + 1));
         put16(d.data() + kSect2Blocks, static_cast<uint16_t>(get16(d.data() + kSect2Blocks) - 1));
       }},
      {"section 2 moved onto section 1",
       [](std::vector<uint8_t>& d) { put16(d.data() + kSect2Start, get16(d.data() + kSect1Start)); }},
      {"block size 513", [](std::vector<uint8_t>& d) { put16(d.data() + kBlockSize, 513); }},
      {"section 6 off its mark",
       [](std::vector<uint8_t>& d) { d[size_t{get16(d.data() + kSect6Start)} * 512] ^= 0x40; }},
  };
  searchPath();
  write("good.dic", good);
  ASSERT_EQ(activate("good.dic"), kRcOk);
  for (const auto& c : cases) {
    std::vector<uint8_t> bytes = good;
    c.damage(bytes);
    write("damaged.dic", bytes);
    EXPECT_EQ(activate("damaged.dic"), kRcUnknownForm) << c.what;
  }
  EXPECT_EQ(deactivate({2}), kRcTokenNotOpen);  // no damaged one took a slot
}

// The load mutex lives in the run-time folder; one that cannot be created
// fails the load with the first fault 976, which the request block gets.
TEST_F(ActivateTest, ALoadLockThatCannotBeHadIsAFirstFault) {
  write("us.dic", compileList(kTenLemmas));
  searchPath();
  const char* old = std::getenv("XDG_RUNTIME_DIR");
  const std::string saved = old ? old : "";
  setenv("XDG_RUNTIME_DIR", (dir_ / "no-such-folder").c_str(), 1);
  const uint16_t rc = activate("us.dic");
  if (old) setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
  else unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(rc, kRcUnexpected);
  EXPECT_EQ(last_.lx_unexpected_ln, 976u);
  EXPECT_EQ(activate("us.dic"), kRcOk);  // the dictionary itself is sound
}

// An English main dictionary with its companion: when the companion's record
// gets no memory the answer is 60, and the main dictionary is active all the
// same, its reply written.
TEST_F(ActivateTest, NoMemoryForTheCompanionsRecordAnswers60) {
  write("us.dic", compileList(kTenLemmas));
  write("us.def", compileList(kTenLemmas));
  searchPath();
  bool sixty = false;
  for (int n = 1; n <= 64; ++n) {
    reply_ = {};
    failAllocationAfter(n);
    uint16_t rc = activate("us.dic");
    failAllocationAfter(0);
    // The main dictionary itself failed (its record or its image).
    if ((rc != kRcOk && rc != kRcNoMemory) || reply_.dict_token == 0) continue;
    if (rc == kRcNoMemory) {
      sixty = true;
      EXPECT_EQ(reply_.dict_token, 1) << n;
      EXPECT_EQ(activate("us.dic"), kRcExists) << n;
    }
    EXPECT_EQ(deactivate({1}), kRcOk) << n;
  }
  EXPECT_TRUE(sixty);
}

}  // namespace
}  // namespace qvx::lex::test
