// User dictionaries activated through the access module: the module's own
// files (kinds 8, 9, 11) and text word lists read into it (kinds 4, 5, 10),
// each on a work copy that deactivation removes.
#include "text/codepage.h"
#include "userfixture.h"

namespace qvx::lex::test {
namespace {

using UserDictActivation = UserDictTest;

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
  write("mixed.add", bytesOf(listLine("4", "US") + "good\n blank\n\nno way\r\n" + longWord + "\r\nfine\n" +
                              std::string(63, 'b') + "\n"));
  ASSERT_EQ(activate("mixed.add"), kRcSomeLeftOut);  // the list is active all the same
  EXPECT_EQ(reply_.dict_token, 1);
  EXPECT_TRUE(holds(1, "good"));
  EXPECT_TRUE(holds(1, "fine"));
  EXPECT_TRUE(holds(1, std::string(63, 'b')));
  // An entry of more than 63 letters is left out whole: cut, it would be
  // another word. One of 63 is kept.
  EXPECT_FALSE(holds(1, std::string(63, 'a')));
  EXPECT_FALSE(holds(1, longWord));
  EXPECT_EQ(deactivate({1}), kRcOk);
}

TEST_F(UserDictActivation, DoubleByteLeadAtALineEndTakesNothingFromTheNextLine) {
  // Page 850 made a double-byte page whose byte 0x81 leads a character.
  Context& ctx = *findContext(handle_);
  ASSERT_EQ(NlpSelectCodePage(handle_, 850), kRcOk);
  CodePageSlot& page = *ctx.currentPage;
  page.flags |= kPageDoubleByte;
  page.tables->chars[0x81] = 542;
  NlpBuildDelimClasses(page.tables->delim, ctx.classTable, page.tables->chars);
  write("dbcs.add", bytesOf(listLine("4", "US") + "ab\x81\ngood\na\x81" "bc\nfine\n"));
  EXPECT_EQ(activate("dbcs.add"), kRcSomeLeftOut);
  EXPECT_TRUE(holds(1, "good"));
  EXPECT_TRUE(holds(1, "fine"));
  EXPECT_FALSE(holds(1, "ab"));
  EXPECT_EQ(deactivate({1}), kRcOk);
}

TEST_F(UserDictActivation, WithoutTheModuleOnlyItsKindsFail) {
  ops_.folders.accessModule = dir_.c_str();  // a folder without the module
  ASSERT_EQ(endContext(handle_), kRcOk);
  handle_ = startOwnContext();  // a start without the module is no failure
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
