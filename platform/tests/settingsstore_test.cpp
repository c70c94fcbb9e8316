// The file-backed settings store: locations, modes, value round trips.
#include "qvx/settingsstore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using qvx::plat::SettingsKey;
using qvx::plat::StoredValue;
using qvx::plat::ValueType;

namespace {

class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("qvx-store-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override {
    unsetenv("QUARN7SETTINGS");
    fs::remove_all(root_);
  }
  static unsigned modeOf(const fs::path& p) {
    struct stat st {};
    stat(p.c_str(), &st);
    return st.st_mode & 0777;
  }
  fs::path root_;
};

TEST_F(SettingsStoreTest, LocationsFollowTheStoreRootThenXdg) {
  setenv("QUARN7SETTINGS", root_.c_str(), 1);
  EXPECT_EQ(qvx::plat::userSettingsFile("prod"), (root_ / "prod/settings.ini").string());
  EXPECT_EQ(qvx::plat::defaultSettingsFile("prod"), (root_ / "prod-defaults.ini").string());
  unsetenv("QUARN7SETTINGS");
  setenv("XDG_CONFIG_HOME", "/x/config", 1);
  EXPECT_EQ(qvx::plat::userSettingsFile("prod"), "/x/config/prod/settings.ini");
}

TEST_F(SettingsStoreTest, CreateMakesPrivateFolderAndFile) {
  fs::path key = root_ / "a/b/settings.ini";
  std::unique_ptr<SettingsKey> k;
  ASSERT_EQ(SettingsKey::create(key.string(), k), 0);
  ASSERT_EQ(k->set("X", ValueType::String, "1"), 0);
  EXPECT_EQ(modeOf(root_ / "a/b"), 0700u);
  EXPECT_EQ(modeOf(key), 0600u);
  // The atomic write leaves no temporary file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "a/b"), fs::directory_iterator()), 1);

  EXPECT_EQ(SettingsKey::destroy(key.string()), 0);
  EXPECT_FALSE(fs::exists(root_ / "a/b"));
  std::unique_ptr<SettingsKey> none;
  EXPECT_EQ(SettingsKey::open(key.string(), none), 2);
  EXPECT_EQ(none, nullptr);
}

TEST_F(SettingsStoreTest, ValuesRoundTripAsBytes) {
  const std::string awkward = "a\\b=c\nd\r\x01 \x86\xFF end \\x41";
  std::unique_ptr<SettingsKey> k;
  ASSERT_EQ(SettingsKey::create((root_ / "k.ini").string(), k), 0);
  ASSERT_EQ(k->set({{"Text", ValueType::String, awkward},
                    {"Installed", ValueType::Dword, "1"},
                    {"Empty", ValueType::String, ""}}),
            0);
  ASSERT_EQ(k->set("Text2", ValueType::String, "second"), 0);  // keeps the others

  std::unique_ptr<SettingsKey> again;
  ASSERT_EQ(SettingsKey::open((root_ / "k.ini").string(), again), 0);
  StoredValue v;
  ASSERT_EQ(again->query("Text", v), 0);
  EXPECT_EQ(v.data, awkward);
  EXPECT_EQ(v.type, ValueType::String);
  ASSERT_EQ(again->query("Installed", v), 0);
  EXPECT_EQ(v.type, ValueType::Dword);
  EXPECT_EQ(v.data, "1");
  ASSERT_EQ(again->query("Empty", v), 0);
  EXPECT_EQ(v.data, "");
  EXPECT_EQ(again->query("Text2", v), 0);
  EXPECT_EQ(again->query("Missing", v), 2);

  ASSERT_EQ(again->remove("Installed"), 0);
  EXPECT_EQ(again->query("Installed", v), 2);
  EXPECT_EQ(again->query("Text", v), 0);
}

TEST_F(SettingsStoreTest, HandWrittenDefaultsFileReads) {
  std::ofstream(root_ / "d.ini") << "# machine defaults\n\nBookLang=DEU\nnot a value\n"
                                    "CodePage=437\nBookLang=FRA\n";
  std::unique_ptr<SettingsKey> k;
  ASSERT_EQ(SettingsKey::open((root_ / "d.ini").string(), k), 0);
  std::vector<StoredValue> all;
  ASSERT_EQ(k->values(all), 0);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].name, "BookLang");
  EXPECT_EQ(all[0].data, "FRA");  // the later line counts
  EXPECT_EQ(all[1].data, "437");
}

}  // namespace
