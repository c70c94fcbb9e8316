// Settings: first-use copy from the default user's values, reading with
// defaults, writing, and the store's protection.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "qvx/namedmutex.h"
#include "qvx/os.h"
#include "qvx/buildcmn/settings.h"
#include "qvx/settingsstore.h"
#include "scratchdir.h"
#include "uirecorder.h"

namespace fs = std::filesystem;
using qvx::test::ScratchDir;
using qvx::test::UiRecorder;

namespace {

struct SetInfoFree {
  void operator()(SETINFO* s) const { FreeSetInfo(s); }
};
using Settings = std::unique_ptr<SETINFO, SetInfoFree>;

// A settings store of its own in a scratch folder, with a home folder there.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("QUARN7SETTINGS", dir.path().c_str(), 1);
    setenv("HOME", dir.file("home").c_str(), 1);
    unsetenv("QUARN7BIN");
  }
  void TearDown() override {
    unsetenv("QUARN7SETTINGS");
    unsetenv("QUARN7BIN");
    if (savedHome_.empty())
      unsetenv("HOME");
    else
      setenv("HOME", savedHome_.c_str(), 1);
  }

  void writeDefaults(const std::string& text) { dir.write("quarn7-defaults.ini", text); }
  std::string userFile() const { return dir.file("quarn7/settings.ini"); }
  std::string userValue(const char* name) const {
    std::unique_ptr<qvx::plat::SettingsKey> key;
    qvx::plat::StoredValue v;
    if (qvx::plat::SettingsKey::open(userFile(), key) != 0 || key->query(name, v) != 0)
      return "<missing>";
    return v.data;
  }
  void setUserValue(const char* name, const std::string& value) {
    std::unique_ptr<qvx::plat::SettingsKey> key;
    ASSERT_EQ(qvx::plat::SettingsKey::open(userFile(), key), 0);
    ASSERT_EQ(key->set(name, qvx::plat::ValueType::String, value), 0);
  }
  static Settings read(const char* program = "/opt/quarn/bin/bookbuild") {
    Settings s(InitSetInfo());
    EXPECT_EQ(ReadIni(program, s.get()), 0);
    return s;
  }

  std::string savedHome_ = std::getenv("HOME") ? std::getenv("HOME") : "";
  ScratchDir dir;
};

TEST_F(SettingsTest, FirstUseCopiesDefaultsOnceAndKeepsLaterUserChanges) {
  writeDefaults("DocumentDir=/data/docs\nBookLang=DEU\nCodePage=437\nDoSkim4=2\n"
                "InstallDir=/opt/q//\nDLLDir=/opt/q/lib\nSkim4Path=/usr/bin/reader\n");
  Settings s = read();
  const DEFAULTINFO& d = *s->pQ7TmpSet;
  EXPECT_STREQ(d.szDocumentDir, "/data/docs/");
  EXPECT_STREQ(d.szBookLang, "DEU");
  EXPECT_EQ(d.ulCodePage, 437u);
  EXPECT_EQ(d.fDoSkim4, 1);  // any number but 0
  EXPECT_STREQ(d.szInstallDir, "/opt/q/");
  EXPECT_STREQ(d.szDLLDir, "/opt/q/lib/");
  EXPECT_STREQ(s->pS4TmpSet->szPath, "/usr/bin/reader");
  // Copied into the user's key, marked, and private to the user.
  EXPECT_EQ(userValue("BookLang"), "DEU");
  EXPECT_EQ(userValue("Installed"), "1");
  EXPECT_EQ(userValue("InstallDir"), "<missing>");  // stays with the defaults
  struct stat st {};
  ASSERT_EQ(stat(userFile().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat(dir.file("quarn7").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // A later change of the user's value survives, and a changed default
  // is not copied again.
  std::strcpy(s->pQ7TmpSet->szBookLang, "FRA");
  ASSERT_EQ(WriteIni(s.get()), 0);
  writeDefaults("BookLang=ITA\n");
  Settings again = read();
  EXPECT_STREQ(again->pQ7TmpSet->szBookLang, "FRA");
  EXPECT_STREQ(again->pQ7TmpSet->szDocumentDir, "/data/docs/");
}

// Each of the record's blocks may be refused: the caller gets null and the
// blocks already taken go back (the leak checker of the sanitizer build
// sees any that does not).
TEST(SettingsRecord, ARefusedBlockGivesNullAndKeepsNothing) {
  qvx::os::clearFaults();
  Settings whole(InitSetInfo());
  const unsigned long blocks = qvx::os::callsMade(qvx::os::Call::Allocation);
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(blocks, 3u) << "the record and its two parts come from the heap wrappers";
  for (unsigned long n = 1; n <= blocks; ++n) {
    qvx::os::failCall(qvx::os::Call::Allocation, n);
    EXPECT_EQ(Settings(InitSetInfo()), nullptr) << "block " << n << " refused";
    qvx::os::clearFaults();
  }
  qvx::os::failCall(qvx::os::Call::Allocation, 1);
  EXPECT_EQ(GetInitModuleInfo(), nullptr);
  qvx::os::clearFaults();
}

TEST_F(SettingsTest, MissingValuesTakeTheirDefaults) {
  writeDefaults("# nothing set\n");
  Settings s = read("/opt/quarn/bin/bookbuild");
  const DEFAULTINFO& d = *s->pQ7TmpSet;
  const std::string home = dir.file("home");
  EXPECT_EQ(d.szNoteBookDir, home + "/quarn7/notebook/");
  EXPECT_EQ(d.szDocumentDir, home + "/quarn7/source/");
  EXPECT_EQ(d.szBookDir, home + "/quarn7/book/");
  EXPECT_EQ(d.szRuleDir, home + "/quarn7/rules/");
  EXPECT_EQ(d.szWorkDir, home + "/quarn7/working/");
  EXPECT_STREQ(d.szInstallDir, "/opt/quarn/bin/");  // the program's folder
  EXPECT_STREQ(d.szDLLDir, "/opt/quarn/bin/");
  EXPECT_STREQ(d.szCurrentNotebook, "");
  EXPECT_STREQ(d.szBookLang, "ENU");
  EXPECT_EQ(d.ulCodePage, 850u);
  EXPECT_EQ(d.fDoSkim4, 0);
  EXPECT_STREQ(s->pS4TmpSet->szPath, "QUIREPK.EXE");
  EXPECT_STREQ(s->pS4TmpSet->szWorkDir, "");
  EXPECT_STREQ(s->pS4TmpSet->szParms, "");

  // A program named without a folder: the running program's folder.
  Settings bare = read("bookbuild");
  std::string exeDir = fs::read_symlink("/proc/self/exe").parent_path().string() + "/";
  EXPECT_EQ(bare->pQ7TmpSet->szInstallDir, exeDir);
}

TEST_F(SettingsTest, MissingDefaultsGive566AndLeaveNoUserStore) {
  UiRecorder recorder;
  Settings s(InitSetInfo());
  EXPECT_EQ(ReadIni("/opt/q/prog", s.get()), 1);
  ASSERT_EQ(recorder.written.size(), 2u);
  EXPECT_EQ(recorder.written[0].number, 566);
  // Which file is missing, and why.
  EXPECT_EQ(recorder.written[1].number, -1210);
  EXPECT_EQ(recorder.written[1].text,
            dir.file("quarn7-defaults.ini") + "No such file or directory");
  EXPECT_FALSE(fs::exists(userFile()));

  recorder.written.clear();
  EXPECT_EQ(WriteIni(s.get()), 1);
  ASSERT_EQ(recorder.written.size(), 3u);
  EXPECT_EQ(recorder.written[0].number, 566);
  EXPECT_EQ(recorder.written[2].number, 1064);
  EXPECT_FALSE(fs::exists(userFile()));
}

// The lock of the first-use set-up is the user's own, in the user's store:
// when it cannot be opened the message names it and says why.
TEST_F(SettingsTest, ALockThatCannotBeOpenedIsNamedWithItsReason) {
  writeDefaults("BookLang=DEU\n");
  fs::create_directories(dir.file("quarn7/settings.lock"));  // a folder where the lock goes
  UiRecorder recorder;
  Settings s(InitSetInfo());
  EXPECT_EQ(ReadIni("/opt/q/prog", s.get()), 1);
  ASSERT_EQ(recorder.written.size(), 1u);
  EXPECT_EQ(recorder.written[0].number, -1210);
  EXPECT_EQ(recorder.written[0].text, dir.file("quarn7/settings.lock") + "Is a directory");
}

struct BinCase {
  const char* name;
  const char* value;
  const char* expected;
};
// Cases show by name in test listings.
void PrintTo(const BinCase& c, std::ostream* os) { *os << c.name; }


class Quarn7BinTest : public SettingsTest, public ::testing::WithParamInterface<BinCase> {};

TEST_P(Quarn7BinTest, GivesInstallAndDllDirectoryEndingInOneSlash) {
  writeDefaults("InstallDir=/elsewhere/\nDLLDir=/elsewhere/\n");
  setenv("QUARN7BIN", GetParam().value, 1);
  Settings s = read();
  EXPECT_STREQ(s->pQ7TmpSet->szInstallDir, GetParam().expected);
  EXPECT_STREQ(s->pQ7TmpSet->szDLLDir, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Values, Quarn7BinTest,
                         ::testing::Values(BinCase{"DoubleSlash", "/q/bin//", "/q/bin/"},
                                           BinCase{"NoSlash", "/q/bin", "/q/bin/"},
                                           BinCase{"OneSlash", "/q/bin/", "/q/bin/"},
                                           BinCase{"Root", "/", "/"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsTest, WriteThenReadRoundTripsTheUserValuesOnly) {
  writeDefaults("InstallDir=/opt/q/\n");
  Settings s = read();
  DEFAULTINFO& d = *s->pQ7TmpSet;
  std::strcpy(d.szDocumentDir, "/w/doc/");
  std::strcpy(d.szRuleDir, "/w/rules/");
  std::strcpy(d.szBookDir, "/w/book/");
  std::strcpy(d.szNoteBookDir, "/w/nb/");
  std::strcpy(d.szWorkDir, "/w/work/");
  std::strcpy(d.szCurrentNotebook, "/w/nb/last.bbo");
  std::strcpy(d.szBookLang, "SVE");
  std::strcpy(d.szInstallDir, "/not/written/");
  d.ulCodePage = 437;
  d.fDoSkim4 = 1;
  d.usDocType = 109;
  d.usRuleType = 3;
  std::strcpy(s->pS4TmpSet->szPath, "reader");
  std::strcpy(s->pS4TmpSet->szParms, "-x \x86");
  std::strcpy(s->pS4TmpSet->szWorkDir, "/tmp");
  ASSERT_EQ(WriteIni(s.get()), 0);

  EXPECT_EQ(userValue("InstallDir"), "<missing>");
  EXPECT_EQ(userValue("DLLDir"), "<missing>");
  EXPECT_EQ(userValue("DocType"), "109");  // written, but never read back
  Settings back = read();
  const DEFAULTINFO& b = *back->pQ7TmpSet;
  EXPECT_STREQ(b.szDocumentDir, "/w/doc/");
  EXPECT_STREQ(b.szRuleDir, "/w/rules/");
  EXPECT_STREQ(b.szBookDir, "/w/book/");
  EXPECT_STREQ(b.szNoteBookDir, "/w/nb/");
  EXPECT_STREQ(b.szWorkDir, "/w/work/");
  EXPECT_STREQ(b.szCurrentNotebook, "/w/nb/last.bbo");
  EXPECT_STREQ(b.szBookLang, "SVE");
  EXPECT_STREQ(b.szInstallDir, "/opt/q/");
  EXPECT_EQ(b.ulCodePage, 437u);
  EXPECT_EQ(b.fDoSkim4, 1);
  EXPECT_EQ(b.usDocType, 0);
  EXPECT_EQ(b.usRuleType, 0);
  EXPECT_STREQ(back->pS4TmpSet->szPath, "reader");
  EXPECT_STREQ(back->pS4TmpSet->szParms, "-x \x86");
  EXPECT_STREQ(back->pS4TmpSet->szWorkDir, "/tmp");
}

// Values that do not fit their field leave room for the NUL or give way to
// the default; directories always end in exactly one "/".
TEST_F(SettingsTest, ValuesAreBoundedAndDirectoriesNormalised) {
  writeDefaults("\n");
  read();
  const std::string dir255 = "/" + std::string(254, 'd');
  setUserValue("BookLang", "DEUX");                     // 4 bytes: no room for the NUL
  setUserValue("PrevNoteBook", std::string(256, 'n'));  // exactly fits 257
  setUserValue("Skim4Path", std::string(257, 'p'));     // one too many
  setUserValue("WorkDir", "/w//");
  setUserValue("RuleDir", dir255);                      // takes its "/"
  setUserValue("CodePage", "12345678901");              // 11 characters
  setUserValue("DoSkim4", "0");
  Settings s = read();
  const DEFAULTINFO& d = *s->pQ7TmpSet;
  EXPECT_STREQ(d.szBookLang, "ENU");
  EXPECT_EQ(std::strlen(d.szCurrentNotebook), 256u);
  EXPECT_STREQ(s->pS4TmpSet->szPath, "QUIREPK.EXE");
  EXPECT_STREQ(d.szWorkDir, "/w/");
  EXPECT_EQ(std::string(d.szRuleDir), dir255 + "/");
  EXPECT_EQ(d.ulCodePage, 850u);
  EXPECT_EQ(d.fDoSkim4, 0);

  HQVXINI user = nullptr, deflt = nullptr;
  ASSERT_EQ(GetRegistryKey(s.get(), &user, &deflt), 1);
  char four[4];
  QvxQueryProfileString(user, QVX_INI_SECTION, "BookLang", "ENU", four, sizeof four);
  EXPECT_STREQ(four, "ENU");
  char five[5];
  QvxQueryProfileString(user, QVX_INI_SECTION, "BookLang", "ENU", five, sizeof five);
  EXPECT_STREQ(five, "DEUX");
  char small[3];
  QvxQueryProfileString(user, QVX_INI_SECTION, "Missing", "LONGDEFAULT", small, sizeof small);
  EXPECT_STREQ(small, "LO");  // even the default is cut to fit
  QvxCloseIni(user);
  QvxCloseIni(deflt);
}

// A folder with no room for its "/" (or far longer) is refused with 1208,
// never replaced by the default folder: the book would land elsewhere, on
// another book perhaps. The settings then cannot be read.
TEST_F(SettingsTest, ADirectoryTooLongForItsFieldIsRefused) {
  writeDefaults("\n");
  read();
  for (const auto& [name, value] : {std::pair<std::string, std::string>{"BookDir", "/" + std::string(255, 'e')},
                                    {"WorkDir", "/" + std::string(4000, 'w') + "/"}}) {
    SCOPED_TRACE(name);
    setUserValue(name.c_str(), value);
    UiRecorder recorder;
    Settings s(InitSetInfo());
    EXPECT_EQ(ReadIni("/opt/q/prog", s.get()), 1);
    ASSERT_EQ(recorder.written.size(), 1u);
    EXPECT_EQ(recorder.written[0].number, -1208);
    EXPECT_EQ(recorder.written[0].text, value.substr(0, value.find_last_not_of('/') + 1) + "256");
    setUserValue(name.c_str(), "/ok/");
  }
}

// The install and DLL folders alike, from the defaults or from QUARN7BIN:
// a value too long for its field ends the settings with 1208, never a
// build that goes on with folders nobody named.
TEST_F(SettingsTest, ProgramFoldersTooLongForTheirFieldsAreRefused) {
  const std::string tooLong = "/" + std::string(4000, 'p');
  const struct {
    const char* name;
    std::string defaults, bin;
  } cases[] = {{"InstallDir", "InstallDir=" + tooLong + "/\n", ""},
               {"DLLDir", "DLLDir=" + tooLong + "/\n", ""},
               {"QUARN7BIN", "", tooLong + "/"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeDefaults(c.defaults);
    if (!c.bin.empty()) setenv("QUARN7BIN", c.bin.c_str(), 1);
    UiRecorder recorder;
    Settings s(InitSetInfo());
    EXPECT_EQ(ReadIni("/opt/q/prog", s.get()), 1);
    ASSERT_EQ(recorder.written.size(), 1u);
    EXPECT_EQ(recorder.written[0].number, -1208);
    EXPECT_EQ(recorder.written[0].text.substr(0, tooLong.size()), tooLong);
    unsetenv("QUARN7BIN");
  }
}

// ---- two processes at once ----------------------------------------------------

// Runs fn in a child process; its exit code is 0 when fn returned true.
pid_t spawn(const std::function<bool()>& fn) {
  pid_t pid = fork();
  if (pid == 0) _exit(fn() ? 0 : 1);
  return pid;
}

int waitFor(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(SettingsTest, FirstUseWaitsForTheNamedMutex) {
  writeDefaults("BookLang=DEU\n");
  fs::create_directories(dir.file("quarn7"));
  qvx::plat::NamedMutex mutex(qvx::plat::NamedMutex::AtPath{}, dir.file("quarn7/settings.lock"));
  ASSERT_EQ(mutex.lock(), 0);
  pid_t child = spawn([] {
    Settings s(InitSetInfo());
    return ReadIni("/q/prog", s.get()) == 0 && std::strcmp(s->pQ7TmpSet->szBookLang, "DEU") == 0;
  });
  usleep(200 * 1000);
  EXPECT_FALSE(fs::exists(userFile())) << "set up without holding the mutex";
  ASSERT_EQ(mutex.unlock(), 0);
  EXPECT_EQ(waitFor(child), 0);
  EXPECT_EQ(userValue("Installed"), "1");
}

// A second user of the machine, with the run-time folder shared (as /tmp
// is when XDG_RUNTIME_DIR is unset): the first user's run leaves nothing
// there that shuts the second out, and each reads its own store.
TEST_F(SettingsTest, ASecondUserIsNotLockedOutByTheFirst) {
  ScratchDir shared;
  fs::permissions(shared.path(), fs::perms::all);  // like /tmp
  const char* savedRuntime = std::getenv("XDG_RUNTIME_DIR");
  std::string runtime = savedRuntime != nullptr ? savedRuntime : "";
  setenv("XDG_RUNTIME_DIR", shared.path().c_str(), 1);
  writeDefaults("BookLang=DEU\n");
  EXPECT_STREQ(read()->pQ7TmpSet->szBookLang, "DEU");
  EXPECT_TRUE(fs::exists(dir.file("quarn7/settings.lock")));

  if (getuid() != 0) {
    if (savedRuntime != nullptr) setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    else unsetenv("XDG_RUNTIME_DIR");
    GTEST_SKIP() << "becoming a second user (nobody) needs root";
  }
  // The second user's store: a folder of its own with its own defaults.
  ScratchDir other;
  other.write("quarn7-defaults.ini", "BookLang=FRA\n");
  const uid_t nobody = 65534;
  ASSERT_EQ(chown(other.path().c_str(), nobody, nobody), 0);
  ASSERT_EQ(chown(other.file("quarn7-defaults.ini").c_str(), nobody, nobody), 0);
  const std::string otherRoot = other.path();
  pid_t child = spawn([&] {
    if (setgid(nobody) != 0 || setuid(nobody) != 0) return false;
    setenv("QUARN7SETTINGS", otherRoot.c_str(), 1);
    setenv("HOME", otherRoot.c_str(), 1);
    UiRecorder recorder;
    Settings s(InitSetInfo());
    return ReadIni("/q/prog", s.get()) == 0 && std::strcmp(s->pQ7TmpSet->szBookLang, "FRA") == 0 &&
           recorder.written.empty();
  });
  EXPECT_EQ(waitFor(child), 0) << "the second user cannot read its settings";
  struct stat st{};
  ASSERT_EQ(stat(other.file("quarn7/settings.lock").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, nobody);
  if (savedRuntime != nullptr) setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  else unsetenv("XDG_RUNTIME_DIR");
}

// Two processes start on a new store together: one copies the defaults,
// and a change the other makes right after its own start is never
// overwritten by a second copy.
TEST_F(SettingsTest, TwoProcessesStartingTogetherCopyOnce) {
  for (int round = 0; round < 10; ++round) {
    fs::remove_all(dir.file("quarn7"));
    writeDefaults("BookLang=DEU\nCodePage=850\n");
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    auto waitForGo = [&] {
      close(go[1]);
      char c;
      return ::read(go[0], &c, 1) == 0;  // released when the parent closes the pipe
    };
    pid_t changer = spawn([&] {
      waitForGo();
      Settings s(InitSetInfo());
      if (ReadIni("/q/prog", s.get()) != 0) return false;
      std::strcpy(s->pQ7TmpSet->szBookLang, "NOR");
      return WriteIni(s.get()) == 0;
    });
    pid_t reader = spawn([&] {
      waitForGo();
      Settings s(InitSetInfo());
      return ReadIni("/q/prog", s.get()) == 0;
    });
    close(go[0]);
    close(go[1]);
    EXPECT_EQ(waitFor(changer), 0);
    EXPECT_EQ(waitFor(reader), 0);
    Settings s = read();
    ASSERT_STREQ(s->pQ7TmpSet->szBookLang, "NOR") << "round " << round;
  }
}

}  // namespace
