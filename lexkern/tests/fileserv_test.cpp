// The file services: finding dictionary files, the errno map, full-width
// reads and the checked allocation.
#include "qvx/lexkern/fileserv.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace qvx::lex {
namespace {

namespace fs = std::filesystem;

// Checks the file services against real files in a temporary folder that is made before each test
// and removed after it. Results come back as numeric codes, 73 being success, either returned
// directly or stored through a pointer beside a descriptor or block. The process id in the
// folder's name keeps test processes running at the same time apart, and the two dictionary files
// differ in letter case so that the look-ups can be tried with the wrong case.
class FileServices : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("lexfs-" + std::to_string(getpid()));
    fs::create_directories(dir_ / "Dicts");
    std::ofstream(dir_ / "Dicts" / "US.DIC") << "x";
    std::ofstream(dir_ / "Dicts" / "lower.dic") << "x";
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string at(const std::string& rel) const { return (dir_ / rel).string(); }
  fs::path dir_;
};

TEST_F(FileServices, FindFileTable) {
  std::string dicts = at("Dicts");
  // The first folder does not exist, so a hit proves that the search goes on to the next entry.
  std::string path = "/nonexistent;" + dicts;
  struct Case {
    const char* what;
    const char* searchPath;
    std::string name;
    size_t size;
    uint16_t rc;
    std::string result;
  };
  // A found file is reported in its spelling on disk, whatever case was asked for. In the size 8
  // case "/US.DIC" and its terminator already take 8 bytes, so no folder fits before it and the
  // answer is 10, not 49.
  const Case cases[] = {
      {"full path as written", nullptr, at("Dicts/US.DIC"), 256, 73, at("Dicts/US.DIC")},
      {"full path, other case", nullptr, at("Dicts/us.dic"), 256, 73, at("Dicts/US.DIC")},
      {"full path missing", nullptr, at("Dicts/none.dic"), 256, 49, ""},
      {"bare name on the path", path.c_str(), "US.DIC", 256, 73, dicts + "/US.DIC"},
      {"bare name, other case", path.c_str(), "us.dic", 256, 73, dicts + "/US.DIC"},
      {"never lower-cased", path.c_str(), "LOWER.DIC", 256, 73, dicts + "/lower.dic"},
      {"bare name without path", nullptr, "US.DIC", 256, 49, ""},
      {"bare name, empty path", "", "US.DIC", 256, 49, ""},
      {"not on the path", path.c_str(), "none.dic", 256, 49, ""},
      {"result too long", path.c_str(), "US.DIC", 8, 10, ""},
      {"empty name", path.c_str(), "", 256, 10, ""},
  };
  for (const Case& c : cases) {
    char result[256];
    // The fill shows that a failing call writes an empty string instead of leaving the buffer as
    // it was.
    std::fill(std::begin(result), std::end(result), 'Z');
    EXPECT_EQ(NlpFindFile(c.searchPath, c.name.c_str(), result, c.size), c.rc) << c.what;
    EXPECT_EQ(std::string(result), c.result) << c.what;
  }
}

TEST_F(FileServices, BareNameInTheCurrentFolderNeedsAPath) {
  fs::path old = fs::current_path();
  fs::current_path(dir_ / "Dicts");
  char result[256];
  // US.DIC does lie in the current folder here, yet without a search path it is not found. EXPECT
  // lets the test go on after a failure, so the old folder is still restored before TearDown
  // deletes this one.
  EXPECT_EQ(NlpFindFile(nullptr, "US.DIC", result, sizeof result), 49);
  fs::current_path(old);
}

TEST_F(FileServices, ErrnoMap) {
  const std::pair<int, uint16_t> map[] = {{ENOENT, 49}, {EACCES, 48}, {EEXIST, 43},
                                          {EMFILE, 50}, {ENFILE, 50}, {EIO, 58},
                                          {ENOSPC, 58}, {0, 58}};
  for (auto [err, rc] : map) EXPECT_EQ(NlpErrnoCode(err), rc) << err;
}

TEST_F(FileServices, CreateOpenWriteRead) {
  uint16_t rc = 0;
  std::string name = at("new.dic");
  int fd = NlpFileCreate(name.c_str(), 1, &rc);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(rc, 73);
  // Sections of 64 KiB and more are read whole.
  std::vector<unsigned char> data(200000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>(i * 7);
  EXPECT_EQ(NlpFileWrite(fd, data.data(), data.size()), 73);
  EXPECT_EQ(NlpFileClose(fd), 73);
  // Creating over an existing file is refused with 43, the code ErrnoMap gives for EEXIST.
  EXPECT_EQ(NlpFileCreate(name.c_str(), 1, &rc), -1);
  EXPECT_EQ(rc, 43);
  EXPECT_EQ(NlpFileOpen(at("missing").c_str(), 1, &rc), -1);
  EXPECT_EQ(rc, 49);

  fd = NlpFileOpen(name.c_str(), 1, &rc);
  ASSERT_GE(fd, 0);
  std::vector<unsigned char> blocks(3 * 32768);
  size_t got = 0;
  EXPECT_EQ(NlpFileSeek(fd, 5, 0), 73);
  // Three blocks starting at block 2 begin at byte 2 * 32768 = 65536 and take 98304 bytes. The
  // seek to 5 beforehand lets the next read show that the file position was kept.
  EXPECT_EQ(NlpReadBlocks(3, 2, blocks.data(), 32768, fd, &got), 73);
  ASSERT_EQ(got, blocks.size());
  EXPECT_TRUE(std::equal(blocks.begin(), blocks.end(), data.begin() + 65536));
  unsigned char fifth = 0;
  EXPECT_EQ(NlpFileRead(fd, &fifth, 1, &got), 73);  // the blocks' read moved nothing
  EXPECT_EQ(fifth, data[5]);
  EXPECT_EQ(NlpFileSeek(fd, 199990, 0), 73);
  std::vector<unsigned char> tail(100);
  EXPECT_EQ(NlpFileRead(fd, tail.data(), tail.size(), &got), 73);
  EXPECT_EQ(got, 10u);  // a short read at the end is no error
  EXPECT_EQ(NlpFileClose(fd), 73);
  EXPECT_NE(NlpFileClose(fd), 73);
}

TEST_F(FileServices, CheckedAllocation) {
  uint16_t rc = 0;
  // A size of zero is refused with a null block and code 89.
  EXPECT_EQ(NlpAlloc(nullptr, "x", 0, &rc), nullptr);
  EXPECT_EQ(rc, 89);
  void* block = NlpAlloc(nullptr, "x", 100, &rc);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(rc, 73);
  EXPECT_EQ(static_cast<unsigned char*>(block)[99], 0);
  NlpFreeBlock(block);
}

}  // namespace
}  // namespace qvx::lex
