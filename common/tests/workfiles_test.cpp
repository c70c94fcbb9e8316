// Instance base names, temporary names and the probes of the build folders.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "workfiles/instanceid.h"
#include "qvx/buildcmn/workfiles.h"
#include "scratchdir.h"
#include "testbuild.h"

using qvx::test::ScratchDir;
using qvx::test::TestBuild;

namespace {

class WorkFilesTest : public ::testing::Test {
 protected:
  // GetNewInstanceID looks for taken names in this folder, which it reaches through the build
  // record's settings.
  void SetUp() override { qvx::copyField(t.defaults.szWorkDir, 257, dir.path()); }
  std::string newInstanceID(uint16_t expectedRc = 0) {
    char id[QVX_INSTANCE_ID_SIZE];
    EXPECT_EQ(GetNewInstanceID(id, &t.build), expectedRc);
    return id;
  }
  size_t fileCount() const {
    // Counts the entries directly in the folder, folders included, without going into them.
    return std::distance(std::filesystem::directory_iterator(dir.path()),
                         std::filesystem::directory_iterator());
  }
  ScratchDir dir;
  TestBuild t;
};

// ---- GetNewInstanceID ------------------------------------------------------------

struct InstanceCase {
  const char* what;
  std::vector<std::string> present;
  std::string expected;
};
void PrintTo(const InstanceCase& c, std::ostream* os) { *os << c.what; }

class InstanceIDTable : public WorkFilesTest,
                        public ::testing::WithParamInterface<InstanceCase> {};

TEST_P(InstanceIDTable, TakesTheFirstFreeName) {
  // The files are empty, as only their names matter to the search.
  for (const std::string& name : GetParam().present) dir.write(name, "");
  EXPECT_EQ(newInstanceID(), GetParam().expected) << GetParam().what;
}

// A number is taken when a file has exactly its base name, with any extension or none. Seven
// digits, a letter in front, a letter among the digits or an "x" right behind them make it another
// name. The lowest free number wins: with 0 and 2 present the answer is 1.
INSTANTIATE_TEST_SUITE_P(
    Folders, InstanceIDTable,
    ::testing::Values(
        InstanceCase{"empty folder", {}, "BW000000"},
        InstanceCase{"two names taken", {"BW000000.BIF", "BW000001.ICF"}, "BW000002"},
        // The search is case-insensitive, as the work files' names are.
        InstanceCase{"lower-case names count", {"bw000000.bif", "Bw000001.fp1"}, "BW000002"},
        InstanceCase{"a name without extension counts", {"BW000000"}, "BW000001"},
        InstanceCase{"a gap is reused", {"BW000000.bif", "BW000002.bif"}, "BW000001"},
        InstanceCase{"other names do not count",
                     {"BW0000001.bif", "XBW000000.bif", "BW00000A.bif", "BW000000x"},
                     "BW000000"}));

TEST_F(WorkFilesTest, InstanceIDFailsOnAMissingFolder) {
  qvx::copyField(t.defaults.szWorkDir, 257, dir.file("missing"));
  // Only the return code matters here: a folder that cannot be searched is an error, not an empty
  // one.
  newInstanceID(1);
}

// The folder's names are what the table above covers; which of all 65,536
// names are taken is told to the choice directly.
TEST(InstanceIDChoice, StopsWhenEveryNameIsTaken) {
  char id[QVX_INSTANCE_ID_SIZE];
  // The callback answers whether a number is taken, so this one leaves none free. Going through
  // the choice directly saves creating 65,536 files.
  EXPECT_EQ(qvx::work::chooseInstanceID(id, [](unsigned) { return true; }), 1);
  // The buffer holds a well-formed name even on failure, so a caller must go by the return code.
  EXPECT_STREQ(id, "BW065535") << "the last name tried, not one of the free ones";
  // Only 40000 is free. Numbers are padded to six digits, which gives BW040000.
  EXPECT_EQ(qvx::work::chooseInstanceID(id, [](unsigned n) { return n != 40000; }), 0);
  EXPECT_STREQ(id, "BW040000");
  // The last number can still be chosen: an end of range one too low would fail here.
  EXPECT_EQ(qvx::work::chooseInstanceID(id, [](unsigned n) { return n != 65535; }), 0);
  EXPECT_STREQ(id, "BW065535");
}

// ---- tempFileName -------------------------------------------------------------------

TEST(TempFileName, IsAShortNameEndingInTimeDigits) {
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789$%'-_@{}~`!#()";
  // The names are partly random, so one good name would prove little.
  for (int i = 0; i < 50; ++i) {
    char name[QVX_TEMP_NAME_SIZE];
    // Filled with a non-zero character so that a zero byte left in the buffer cannot pass for the
    // terminating NUL the call has to write.
    std::memset(name, '#', sizeof name);
    ASSERT_EQ(tempFileName(name), 0);
    ASSERT_EQ(std::strlen(name), 12u) << name;
    EXPECT_EQ(name[8], '.') << name;
    // Nine time digits: three random places, then digits around the point.
    for (int p = 0; p < 3; ++p) EXPECT_NE(alphabet.find(name[p]), std::string::npos) << name;
    // Five digits before the point and three behind it; position 8 is the point itself.
    for (int p : {3, 4, 5, 6, 7, 9, 10, 11}) EXPECT_TRUE(std::isdigit(name[p])) << name;
  }
  EXPECT_EQ(tempFileName(nullptr), 8);
}

// ---- verifyOutputDirectory -------------------------------------------------------------

TEST_F(WorkFilesTest, ProbeOfAFolderLeavesNothingBehind) {
  // With 1 as last argument the path is a folder, with 0 it is the path of a book.
  EXPECT_EQ(verifyOutputDirectory(dir.path().c_str(), 1), 0);
  EXPECT_EQ(verifyOutputDirectory((dir.path() + "/").c_str(), 1), 0);
  // Checked after both probes: whatever they create to test the folder must be gone again.
  EXPECT_EQ(fileCount(), 0u);
  EXPECT_NE(verifyOutputDirectory(dir.file("missing").c_str(), 1), 0);
}

TEST_F(WorkFilesTest, ProbeOfANewBookPathLeavesNothingBehind) {
  // The book itself need not exist, but its folder must, as the last check shows.
  EXPECT_EQ(verifyOutputDirectory(dir.file("new.boo").c_str(), 0), 0);
  EXPECT_EQ(fileCount(), 0u);
  EXPECT_NE(verifyOutputDirectory(dir.file("missing/new.boo").c_str(), 0), 0);
}

TEST_F(WorkFilesTest, ProbeLeavesAnExistingBookUntouched) {
  std::string book = dir.write("old.boo", "the user's book");
  // Taken before the probe, to tell an untouched book from one written again with the same text.
  struct stat before {};
  ASSERT_EQ(::stat(book.c_str(), &before), 0);
  EXPECT_EQ(verifyOutputDirectory(book.c_str(), 0), 0);
  EXPECT_EQ(ScratchDir::read(book), "the user's book");
  struct stat after {};
  ASSERT_EQ(::stat(book.c_str(), &after), 0);
  // Another inode would mean the file was replaced, even with the same contents; the times below
  // would show a write in place. The nanoseconds catch one within the same second.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  // Just the book: no probe file is left beside it.
  EXPECT_EQ(fileCount(), 1u);
}

TEST_F(WorkFilesTest, ProbeOfAFolderAsBookPathFails) {
  EXPECT_NE(verifyOutputDirectory(dir.path().c_str(), 0), 0);
  // The folder is empty, so a probe that removes what it tested could take it away.
  EXPECT_TRUE(std::filesystem::is_directory(dir.path()));
}

// ---- existence tests ----------------------------------------------------------------------

TEST_F(WorkFilesTest, ExistenceTests) {
  std::string file = dir.write("US.DIC", "x");
  // 0 means the file is there and 1 that it is not, so the answer must not be read as a truth
  // value. A folder and a null path count as not there.
  EXPECT_EQ(CheckForFileExist(file.c_str()), 0);
  EXPECT_EQ(CheckForFileExist(dir.path().c_str()), 1);
  EXPECT_EQ(CheckForFileExist(dir.file("none").c_str()), 1);
  EXPECT_EQ(CheckForFileExist(nullptr), 1);

  EXPECT_EQ(q7DosOpen(file.c_str()), 0);
  // Opening an existing file must not empty it.
  EXPECT_EQ(ScratchDir::read(file), "x");
  EXPECT_EQ(q7DosOpen(dir.file("none").c_str()), 2);
  // A folder fails too, but its code is left open, unlike the 2 for a missing file.
  EXPECT_NE(q7DosOpen(dir.path().c_str()), 0);
}

TEST(WorkFilePath, JoinsFolderBaseAndExtension) {
  // A slash is added only where the folder does not end in one. An empty folder gets none, as that
  // would turn a relative name into one at the root.
  EXPECT_EQ(qvx::workFilePath("/w", "BW000003", qvx::ext::kBif), "/w/BW000003.bif");
  EXPECT_EQ(qvx::workFilePath("/w/", "BW000003", qvx::ext::kIcf), "/w/BW000003.icf");
  EXPECT_EQ(qvx::workFilePath("", qvx::kDefaultInstanceID, qvx::ext::kFif), "~qvxbibo.fif");
}

// A conversion's own work files are held in memory while the scope lasts,
// unless debug mode keeps them on disk; its other files, and the files of
// other base names, stay on disk.
TEST_F(WorkFilesTest, AConversionsOwnWorkFilesAreHeldInMemoryUnlessDebugKeepsThem) {
  // Opens and closes the file, so that the checks below see where it is kept once no stream is
  // open on it.
  auto make = [&](const char* ext) {
    const std::string path = qvx::workFilePath(dir.path(), "BW000001", ext);
    FILE* file = qvx::os::openStream(path.c_str(), "w+b");
    EXPECT_NE(file, nullptr);
    if (file != nullptr) qvx::os::closeStream(file);
    return path;
  };
  for (bool debug : {false, true}) {
    SCOPED_TRACE(debug ? "debug" : "plain");
    {
      // The inner block ends the holding before the counts that follow it.
      const qvx::HeldWorkFiles held(dir.path(), "BW000001", debug, nullptr);
      for (const char* ext : {qvx::ext::kFif, qvx::ext::kFp1, qvx::ext::kInt, qvx::ext::kTsr, qvx::ext::kFxt,
                              qvx::ext::kFrf, ".ft3"})
        EXPECT_EQ(qvx::os::heldInMemory(make(ext).c_str()), !debug) << ext;
      for (const char* ext : {qvx::ext::kBoo, qvx::ext::kFpi, qvx::ext::kFmg})
        EXPECT_FALSE(qvx::os::heldInMemory(make(ext).c_str())) << ext;
      // Debug mode has all 7 + 3 files on disk; otherwise only the 3 that are never held are
      // there.
      EXPECT_EQ(fileCount(), debug ? 10u : 3u);
      // The same call removes a file whether it is held in memory or on disk.
      EXPECT_EQ(qvx::os::removeFile(qvx::workFilePath(dir.path(), "BW000001", qvx::ext::kFxt).c_str()), 0);
    }
    // What was still held when the scope ended is on disk, where it would have been.
    EXPECT_EQ(fileCount(), 9u);
    EXPECT_FALSE(qvx::os::heldInMemory(qvx::workFilePath(dir.path(), "BW000001", qvx::ext::kFif).c_str()));
    std::filesystem::remove_all(dir.path());
    // The next round counts from an empty folder and needs it to exist.
    std::filesystem::create_directory(dir.path());
  }
}

// An input too large for its work files to fit the memory held holds none.
TEST_F(WorkFilesTest, AConversionOfALargeInputHoldsNothing) {
  const std::string small = dir.write("small.bif", "x"), large = dir.write("large.bif", "");
  // One byte over the limit, reached by setting the size instead of writing that much data.
  std::filesystem::resize_file(large, qvx::HeldWorkFiles::kLargestInput + 1);
  const std::string fif = qvx::workFilePath(dir.path(), "BW000001", qvx::ext::kFif);
  for (const std::string& input : {small, large}) {
    // Only the size of the input differs between the rounds; folder, base name and debug switch
    // stay the same.
    const qvx::HeldWorkFiles held(dir.path(), "BW000001", false, input.c_str());
    FILE* file = qvx::os::openStream(fif.c_str(), "w+b");
    ASSERT_NE(file, nullptr);
    qvx::os::closeStream(file);
    EXPECT_EQ(qvx::os::heldInMemory(fif.c_str()), input == small) << input;
    // Removed while the scope still lasts, so the next round does not start with a file left on
    // disk by this one.
    qvx::os::removeFile(fif.c_str());
  }
}

}  // namespace
