// User dictionaries activated through the access module: the module's own
// files (kinds 8, 9, 11) and text word lists read into it (kinds 4, 5, 10),
// each on a work copy that deactivation removes.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "context/accessmodule.h"
#include "dict/damdict.h"
#include "dict/dict.h"
#include "dictfixture.h"
#include "text/cptables.h"

namespace qvx::lex::test {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<uint8_t> readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A text list's first line: level 0x10, the kind's digit, the language.
std::string listLine(const char* kind, const char* language) {
  return std::string("QVXWL1.0 K") + kind + "\x1c" + language + "\n";
}

std::vector<uint8_t> userDict(uint8_t kind, uint16_t language, const char* lemmas) {
  std::istringstream in(lemmas);
  std::vector<dictc::LemmaEntry> entries;
  std::string error;
  EXPECT_TRUE(dictc::readLemmaList(in, entries, error)) << error;
  dictc::CompileOptions o;
  o.kind = kind;
  o.level = 16;
  o.language = language;
  std::vector<uint8_t> out;
  EXPECT_TRUE(dictc::compileUserDictionary(entries, o, out, error)) << error;
  return out;
}

// Letter codes of an ASCII word in the PC page.
std::vector<uint8_t> codes(const std::string& word) {
  std::vector<uint8_t> c;
  for (char ch : word) c.push_back(static_cast<uint8_t>(findBuiltinPage(850)->chars[static_cast<unsigned char>(ch)]));
  return c;
}

class UserDictActivation : public ActivateTest {
 protected:
  void SetUp() override {
    // The context binds the module at its start. Work copies go to a folder
    // of the test's own, so leftovers show.
    setAccessModuleDir(QVX_BIN_DIR);
    ActivateTest::SetUp();
    // Work names are at most 65 characters: the folder's name is short.
    work_ = fs::temp_directory_path() / ("lxw" + std::to_string(getpid()));
    fs::remove_all(work_);
    fs::create_directories(work_);
    const char* old = std::getenv("TMPDIR");
    oldTmp_ = old ? old : "";
    hadTmp_ = old != nullptr;
    setenv("TMPDIR", work_.c_str(), 1);
    searchPath();
  }
  void TearDown() override {
    for (LX_HNLPSERV h = 1; h <= contextTableSize(); ++h)
      if (findContext(h)) endContext(h);
    EXPECT_EQ(workFiles(), 0) << "context end leaves no work copy";
    setAccessModuleDir("");
    if (hadTmp_) setenv("TMPDIR", oldTmp_.c_str(), 1);
    else unsetenv("TMPDIR");
    fs::remove_all(work_);
    ActivateTest::TearDown();
  }
  // The user's own folder of named locks (qvx-<uid>) lives in TMPDIR too.
  long workFiles() const {
    return std::count_if(fs::directory_iterator(work_), fs::directory_iterator{}, [](const auto& e) {
      return e.path().filename().string().rfind("qvx-", 0) != 0;
    });
  }
  UserDict* userOf(int token) {
    return static_cast<UserDict*>(static_cast<DictRecord*>(findContext(handle_)->dicts[token - 1].dictionary)->impl);
  }
  // Whether the module's dictionary of that token holds the word.
  bool holds(int token, const std::string& word) {
    Context& ctx = *findContext(handle_);
    std::vector<uint8_t> key = codes(word);
    uint16_t length = static_cast<uint16_t>(key.size()), flags = 0, entry = 0;
    return damEntry<NlpFndTermDamFn>(ctx.dam, kDamFndTerm)(ctx.dam.value, userOf(token)->value, kQvxDamExact,
                                                         key.data(), &length, &flags, &entry) == kQvxDamOk;
  }
  fs::path work_;
  std::string oldTmp_;
  bool hadTmp_ = false;
};

TEST_F(UserDictActivation, EveryUserKindActivatesWithItsReply) {
  write("mine.adb", userDict(8, 6011, "walk\tverb\twalks\n"));
  write("mine.stb", userDict(9, 4841, "der\tdet\n"));
  write("mine.abb", userDict(11, 5997, "etc\tabbr\n"));
  write("mine.add", bytesOf(listLine("4", "DEUTSCH") + "haus\nre=do\n"));
  write("mine.stw", bytesOf(listLine("5", "US") + "the\n"));
  write("mine.abr", bytesOf(listLine("A", "UK") + "etc\n"));
  const struct {
    const char* name;
    uint8_t kind, level, content;
    uint16_t language;
    const char* word;
  } cases[] = {
      {"mine.adb", 8, 16, '%', 6011, "walks"}, {"mine.stb", 9, 16, 0, 4841, "der"},
      {"mine.abb", 11, 16, 0, 5997, "etc"},    {"mine.add", 4, 16, '5', 4841, "redo"},
      {"mine.stw", 5, 16, 0, 6011, "the"},     {"mine.abr", 10, 16, 0, 5997, "etc"},
  };
  int token = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path file = dir_ / c.name;
    std::vector<uint8_t> before = readBytes(file);
    ASSERT_EQ(activate(c.name), kRcOk);
    ++token;
    EXPECT_EQ(reply_.dict_token, token);
    EXPECT_EQ(reply_.dict_type, c.kind);
    EXPECT_EQ(reply_.dict_version, c.level);
    EXPECT_EQ(reply_.dict_content, c.content);
    EXPECT_EQ(reply_.lang_code, c.language);
    EXPECT_TRUE(holds(token, c.word));
    EXPECT_FALSE(holds(token, "zebra"));
    EXPECT_EQ(workFiles(), token);  // one private work copy each
    EXPECT_EQ(readBytes(file), before);  // the caller's file is never touched
    EXPECT_EQ(activate(c.name), kRcExists);
  }
  // Deactivation closes the module's dictionary and deletes its work copy.
  EXPECT_EQ(deactivate({1}), kRcOk);
  EXPECT_EQ(deactivate({4}), kRcOk);
  EXPECT_EQ(workFiles(), 4);
  EXPECT_EQ(deactivate({4}), kRcTokenNotOpen);
}

TEST_F(UserDictActivation, FailuresLeaveTheSlotFreeAndNoWorkCopy) {
  std::vector<uint8_t> good = userDict(8, 6011, "walk\tverb\n");
  write("cut.adb", std::vector<uint8_t>(good.begin(), good.end() - 1));
  write("tag.add", bytesOf("QVXWM1.0 K4\x1cUS\nword\n"));
  write("none.adb", {});
  const struct {
    const char* name;
    uint16_t rc;
  } cases[] = {
      {"cut.adb", kRcTooManyFiles},  // the module's own header, damaged after it
      {"tag.add", kRcUnknownForm},
      {"none.adb", kRcUnknownForm},
      {"missing.adb", kRcNotFound},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(activate(c.name), c.rc) << c.name;
    EXPECT_EQ(workFiles(), 0) << c.name;
  }
  // A temporary folder whose work names would pass 65 characters gets none.
  write("good.adb", good);
  write("good.add", bytesOf(listLine("4", "US") + "word\n"));
  std::string deep = (work_ / std::string(60, 'd')).string();
  fs::create_directories(deep);
  setenv("TMPDIR", deep.c_str(), 1);
  EXPECT_EQ(activate("good.adb"), kRcTooManyFiles);
  EXPECT_EQ(activate("good.add"), kRcTooManyFiles);
  EXPECT_TRUE(fs::is_empty(deep));
  fs::remove(deep);
  setenv("TMPDIR", work_.c_str(), 1);
  EXPECT_EQ(deactivate({1}), kRcTokenNotOpen);
}

TEST_F(UserDictActivation, ListEntriesWithoutLetterCodesAreLeftOutWithTheirCode) {
  std::string longWord(70, 'a');
  write("mixed.add", bytesOf(listLine("4", "US") + "good\n\nno way\r\n" + longWord + "\r\nfine\n"));
  ASSERT_EQ(activate("mixed.add"), kRcSomeLeftOut);  // the list is active all the same
  EXPECT_EQ(reply_.dict_token, 1);
  EXPECT_TRUE(holds(1, "good"));
  EXPECT_TRUE(holds(1, "fine"));
  EXPECT_TRUE(holds(1, std::string(63, 'a')));  // long entries are cut, not lost
  EXPECT_EQ(deactivate({1}), kRcOk);
}

TEST_F(UserDictActivation, WithoutTheModuleOnlyItsKindsFail) {
  setAccessModuleDir((dir_ / "nowhere").string());
  ASSERT_EQ(endContext(handle_), kRcOk);
  handle_ = startContext();  // a start without the module is no failure
  searchPath();
  write("mine.adb", userDict(8, 6011, "walk\tverb\n"));
  write("mine.stw", bytesOf(listLine("5", "US") + "the\n"));
  write("us.dic", compileList(kTenLemmas));
  EXPECT_EQ(activate("mine.adb"), kRcUnknownForm);  // nobody to recognise it
  EXPECT_EQ(activate("mine.stw"), kRcNoAccessModule);
  EXPECT_EQ(activate("us.dic"), kRcOk);
}

uint16_t refuseClose(uint16_t, uint32_t) { return 99; }

TEST_F(UserDictActivation, FailedCloseIsReportedAndStillFreesTheSlot) {
  write("mine.adb", userDict(8, 6011, "walk\tverb\n"));
  ASSERT_EQ(activate("mine.adb"), kRcOk);
  Context& ctx = *findContext(handle_);
  void* close = ctx.dam.entries[kDamClose];
  uint32_t value = userOf(1)->value;
  ctx.dam.entries[kDamClose] = reinterpret_cast<void*>(&refuseClose);
  EXPECT_EQ(deactivate({1}), kRcUnexpected);
  ctx.dam.entries[kDamClose] = close;
  EXPECT_EQ(ctx.faultNumber, 373u);
  // The slot is free, and the work copy is gone all the same.
  EXPECT_EQ(workFiles(), 0);
  EXPECT_EQ(damEntry<NlpCloseDamFn>(ctx.dam, kDamClose)(ctx.dam.value, value), kQvxDamOk);
  EXPECT_EQ(activate("mine.adb"), kRcOk);
  EXPECT_EQ(reply_.dict_token, 1);
}

TEST_F(UserDictActivation, ListingFindsTheModulesFilesUnderTheirSlot) {
  write("mine.adb", userDict(8, 6011, "walk\tverb\n"));
  LX_UINT used = 0, count = 0;
  std::vector<uint8_t> buffer(512);
  ASSERT_EQ(NlpFindDicts(handle_, 0, buffer.data(), static_cast<LX_UINT>(buffer.size()), &used, &count), kRcOk);
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(buffer[0], 8);
  EXPECT_EQ(buffer[1], '%');
  EXPECT_EQ(buffer[2], 16);
  EXPECT_STREQ(reinterpret_cast<const char*>(&buffer[5]), (dir_ / "mine.adb").c_str());
}

TEST_F(UserDictActivation, ModuleRefusingTheCloseStillFreesTheSlot) {
  write("mine.adb", userDict(8, 6011, "walk\tverb\n"));
  ASSERT_EQ(activate("mine.adb"), kRcOk);
  // The module forgets the dictionary behind the library's back; its
  // refusal (4) counts as closed.
  Context& ctx = *findContext(handle_);
  ASSERT_EQ(damEntry<NlpCloseDamFn>(ctx.dam, kDamClose)(ctx.dam.value, userOf(1)->value), kQvxDamOk);
  EXPECT_EQ(deactivate({1}), kRcOk);
  EXPECT_EQ(workFiles(), 0);
  EXPECT_EQ(activate("mine.adb"), kRcOk);
}

}  // namespace
}  // namespace qvx::lex::test
