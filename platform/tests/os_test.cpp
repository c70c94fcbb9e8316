// The operating-system seam: its calls and the hook that fails the N-th call of a kind.
#include "qvx/os.h"

#include <gtest/gtest.h>
#include <fcntl.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tempdir.h"

namespace qvx::test {
namespace {

using qvx::os::Call;

// Checks the os calls twice over: that they do their work, and that failCall makes a chosen call
// fail with nothing changed. A test arms a kind of call with a number, makes the calls, then looks
// at the result, errno and the files. The armed failures and the counts are shared by the process,
// so the fixture clears them before and after each test. The later tests use the same hook to
// break the replacement of a file at each of its steps.
class OsSeam : public ::testing::Test {
 protected:
  void SetUp() override { os::clearFaults(); }
  void TearDown() override { os::clearFaults(); }
  TempDir dir;
};

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST_F(OsSeam, OnlyTheArmedCallFailsAndTheHookCounts) {
  const std::string path = dir.str() + "/f";
  // The number counts calls from here: the first open works, the second fails, the third works
  // again.
  os::failCall(Call::Open, 2);
  int first = os::openFile(path.c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(first, 0);
  errno = 0;
  EXPECT_EQ(os::openFile(path.c_str(), O_RDONLY), -1);
  EXPECT_EQ(errno, EIO);
  int third = os::openFile(path.c_str(), O_RDONLY);  // the hook fired once
  EXPECT_GE(third, 0);
  EXPECT_EQ(os::callsMade(Call::Open), 3u);
  EXPECT_EQ(os::callsMade(Call::Write), 0u);  // kinds count apart
  os::closeFile(first);
  os::closeFile(third);
  os::clearFaults();
  // Clearing resets the counts as well as the armed failures.
  EXPECT_EQ(os::callsMade(Call::Open), 0u);
}

TEST_F(OsSeam, AnInjectedWriteLeavesTheFileAsItWas) {
  const std::string path = dir.write("book", "old");
  int fd = os::openFile(path.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  os::failCall(Call::Write, 1);
  errno = 0;
  EXPECT_FALSE(os::writeFile(fd, "new", 3));
  EXPECT_EQ(errno, ENOSPC);
  EXPECT_TRUE(os::writeFile(fd, "!", 1));
  os::closeFile(fd);
  // Only the "!" follows "old", so nothing of the refused "new" reached the file.
  EXPECT_EQ(contents(path), "old!");

  FILE* stream = os::openStream(path.c_str(), "ab");
  ASSERT_NE(stream, nullptr);
  os::failCall(Call::Write, 1);
  // The refused bytes must not enter the stream's buffer either, or the close below would write
  // them out.
  EXPECT_EQ(os::writeStream("xyz", 3, stream), 0u);
  EXPECT_EQ(os::closeStream(stream), 0);
  EXPECT_EQ(contents(path), "old!");
}

TEST_F(OsSeam, RenameRemoveAndFolderCallsFailWithoutTouchingAnything) {
  const std::string from = dir.write("tmp", "fresh");
  const std::string to = dir.write("book", "old");
  const std::string folder = dir.str() + "/sub";
  os::failCall(Call::Rename, 1);
  EXPECT_EQ(os::renameFile(from.c_str(), to.c_str()), -1);
  EXPECT_EQ(contents(to), "old");
  os::failCall(Call::Remove, 1);
  EXPECT_EQ(os::removeFile(from.c_str()), -1);
  EXPECT_EQ(contents(from), "fresh");
  os::failCall(Call::MakeFolder, 1);
  EXPECT_EQ(os::makeFolder(folder.c_str(), 0700), -1);
  // The folder must not exist after the refused call, which shows that the failure comes instead
  // of the real call and not after it.
  EXPECT_EQ(os::fileAccess(folder.c_str(), F_OK), -1);

  // Unarmed, the same calls do their work.
  EXPECT_EQ(os::renameFile(from.c_str(), to.c_str()), 0);
  EXPECT_EQ(contents(to), "fresh");
  EXPECT_EQ(os::makeFolder(folder.c_str(), 0700), 0);
  EXPECT_EQ(os::removeFolder(folder.c_str()), 0);
  EXPECT_EQ(os::removeFile(to.c_str()), 0);
  struct stat info {};
  EXPECT_EQ(os::fileStatus(to.c_str(), &info), -1);
}

TEST_F(OsSeam, ReadsAndTemporaryFilesFailOnTheirCall) {
  const std::string path = dir.write("data", "abc");
  int fd = os::openFile(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  char buffer[4] = {};
  os::failCall(Call::Read, 1);
  EXPECT_EQ(os::readFile(fd, buffer, 3), -1);
  // The failed read did not move the position, so this one still starts at "abc".
  EXPECT_EQ(os::readFile(fd, buffer, 3), 3);
  EXPECT_STREQ(buffer, "abc");
  // A read at a place fails the same way, and leaves the file's position.
  ASSERT_EQ(::lseek(fd, 1, SEEK_SET), 1);
  char two[3] = {};
  os::failCall(Call::Read, 1);
  EXPECT_EQ(os::readFileAt(fd, two, 2, 0), -1);
  // Reads from offset 0 although the position is 1, and the position is still 1 afterwards.
  EXPECT_EQ(os::readFileAt(fd, two, 2, 0), 2);
  EXPECT_STREQ(two, "ab");
  EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), 1);
  os::closeFile(fd);

  std::string tmp = dir.str() + "/t.XXXXXX";
  os::failCall(Call::Open, 1);
  // The refused call must leave the XXXXXX in place, because the next call needs it to make a
  // name.
  EXPECT_EQ(os::makeTempFile(tmp.data()), -1);
  int made = os::makeTempFile(tmp.data());
  ASSERT_GE(made, 0);
  EXPECT_EQ(tmp.find("XXXXXX"), std::string::npos);
  FILE* stream = os::streamOf(made, "wb");
  ASSERT_NE(stream, nullptr);
  // Closing the stream closes the descriptor it was made from, so there is no closeFile for it.
  EXPECT_EQ(os::closeStream(stream), 0);
}

TEST_F(OsSeam, CallFailsServesLayersThatAllocateThemselves) {
  os::failCall(Call::Allocation, 3);
  // callFails does nothing but count and answer: the third of four calls is told to fail, and all
  // four are counted.
  EXPECT_FALSE(os::callFails(Call::Allocation));
  EXPECT_FALSE(os::callFails(Call::Allocation));
  EXPECT_TRUE(os::callFails(Call::Allocation));
  EXPECT_FALSE(os::callFails(Call::Allocation));
  EXPECT_EQ(os::callsMade(Call::Allocation), 4u);
}

TEST_F(OsSeam, AFlushIsAWriteAndAFailedOneLosesWhatItHeld) {
  const std::string path = dir.write("work", "");
  FILE* stream = os::openStream(path.c_str(), "wb");
  ASSERT_NE(stream, nullptr);
  ASSERT_EQ(os::writeStream("lost", 4, stream), 4u);  // still in the buffer
  os::failCall(Call::Write, 1);
  errno = 0;
  EXPECT_EQ(os::flushStream(stream), EOF);
  EXPECT_EQ(errno, ENOSPC);
  // The writeStream is one and the failed flush the second, although only the flush would have
  // reached the disk.
  EXPECT_EQ(os::callsMade(Call::Write), 2u);
  ASSERT_EQ(os::writeStream("kept", 4, stream), 4u);
  EXPECT_EQ(os::flushStream(stream), 0);
  EXPECT_EQ(os::closeStream(stream), 0);
  // "lost" must be gone and not merely late: if it stayed in the buffer, the next flush would
  // write it before "kept".
  EXPECT_EQ(contents(path), "kept");
}

// A work file written through the seam reaches the disk in long runs, one
// system call per 64 KB rather than per 4 KB, and reads back whole across
// those runs, from a stream opened by path or made from a descriptor.
TEST_F(OsSeam, StreamsKeepLongRunsInTheirOwnBuffer) {
  std::string data(200 * 1024, '\0');
  // The letters repeat every 23 bytes and 65536 % 23 is 9, so a 64 KB run in the wrong place would
  // not match.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>('a' + i % 23);
  const std::string path = dir.str() + "/work";
  for (bool byDescriptor : {false, true}) {
    SCOPED_TRACE(byDescriptor ? "descriptor" : "path");
    // O_TRUNC matters on this second pass, because the first left 200 KB in the same file and the
    // size check below expects 0.
    FILE* stream = byDescriptor ? os::streamOf(os::openFile(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600), "w+b")
                                : os::openStream(path.c_str(), "w+b");
    ASSERT_NE(stream, nullptr);
    // 40 KB is less than the 64 KB buffer, so nothing may reach the disk yet; a smaller default
    // buffer would already have been written out.
    ASSERT_EQ(os::writeStream(data.data(), 40 * 1024, stream), 40u * 1024);
    struct stat info {};
    ASSERT_EQ(os::fileStatus(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_size, 0);  // all still in the buffer
    ASSERT_EQ(os::writeStream(data.data() + 40 * 1024, data.size() - 40 * 1024, stream), data.size() - 40 * 1024);
    // The rewind writes out the rest of the buffer before reading starts.
    std::rewind(stream);
    std::string back(data.size(), '\0');
    EXPECT_EQ(os::readStream(back.data(), back.size(), stream), data.size());
    EXPECT_TRUE(back == data);
    EXPECT_EQ(os::closeStream(stream), 0);
  }
}

// Files in the folder other than the target: a temporary file left behind.
size_t othersBeside(const TempDir& dir) {
  size_t n = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.str()))
    n += entry.path().filename() != "target";
  return n;
}

TEST_F(OsSeam, ReplaceFileSwapsInTheWholeFileKeepingItsMode) {
  const std::string path = dir.write("target", "old");
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  const auto write = [](const char* text) {
    // True only if every byte was taken; replaceFile goes by this answer to keep or drop the new
    // file.
    return [text](FILE* f) { return os::writeStream(text, std::strlen(text), f) == std::strlen(text); };
  };
  EXPECT_TRUE(os::replaceFile(path.c_str(), 0666, write("new")));
  EXPECT_EQ(contents(path), "new");
  struct stat info {};
  ASSERT_EQ(os::fileStatus(path.c_str(), &info), 0);
  // The target's own 0640 wins over the 0666 passed in, which counts only for a new file.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(othersBeside(dir), 0u);

  // A new file: the mode asked for, under the umask.
  const mode_t old = ::umask(027);
  const std::string fresh = dir.str() + "/target";
  ASSERT_EQ(os::removeFile(fresh.c_str()), 0);
  // With no target to copy the mode from, 0666 less the umask 027 gives 0640.
  const os::Replaced made = os::replaceFile(fresh.c_str(), 0666, write("first"));
  ::umask(old);
  EXPECT_TRUE(made);
  ASSERT_EQ(os::fileStatus(fresh.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(contents(fresh), "first");
}

// Whichever step fails, the target stays byte for byte, no temporary file
// is left, and the answer names the step.
TEST_F(OsSeam, AFailedReplacementLeavesTheTargetAsItWas) {
  const std::string path = dir.write("target", "old");
  struct Case {
    Call kind;
    unsigned long n;
    os::ReplaceStep step;
    int error;
  };
  const Case cases[] = {
      {Call::Open, 1, os::ReplaceStep::Create, EIO},
      {Call::Write, 1, os::ReplaceStep::Write, ENOSPC},  // the writer's own write
      {Call::Write, 2, os::ReplaceStep::Write, ENOSPC},  // the flush
      {Call::Rename, 1, os::ReplaceStep::Rename, EIO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.kind)) + "/" + std::to_string(c.n));
    os::failCall(c.kind, c.n);
    // The writer itself makes the first Write call and the flush after it the second, which is how
    // one kind covers two cases.
    const os::Replaced r = os::replaceFile(path.c_str(), 0666, [](FILE* f) {
      return os::writeStream("new", 3, f) == 3;
    });
    // Cleared before the checks, so a failure that never fired cannot spill into the next case.
    os::clearFaults();
    EXPECT_EQ(r.failed, c.step);
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(contents(path), "old");
    EXPECT_EQ(othersBeside(dir), 0u);
  }
  // No system call fails here; the writer's own refusal must be enough to leave the target alone.
  const os::Replaced refused = os::replaceFile(path.c_str(), 0666, [](FILE*) { return false; });
  EXPECT_EQ(refused.failed, os::ReplaceStep::Write);
  EXPECT_EQ(contents(path), "old");
  EXPECT_EQ(othersBeside(dir), 0u);
}

// A finished file put in the target's place: the target's mode, the file
// gone from its old name; a failed open or rename leaves both as they were.
TEST_F(OsSeam, ReplaceFileWithRenamesAFinishedFileOverTheTarget) {
  const std::string path = dir.write("target", "old");
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  const std::string from = dir.write("made", "new");
  for (Call kind : {Call::Open, Call::Rename}) {
    os::failCall(kind, 1);
    const os::Replaced r = os::replaceFileWith(path.c_str(), from.c_str(), 0666);
    os::clearFaults();
    // An open comes before the rename, so failing it is reported as the Create step.
    EXPECT_EQ(r.failed, kind == Call::Open ? os::ReplaceStep::Create : os::ReplaceStep::Rename);
    EXPECT_EQ(contents(path), "old");
    // The finished file must survive a failure, so that the same call can be made again, as it is
    // after the loop.
    EXPECT_EQ(contents(from), "new");
  }
  EXPECT_TRUE(os::replaceFileWith(path.c_str(), from.c_str(), 0666));
  EXPECT_EQ(contents(path), "new");
  // Nothing but the target is left, so "made" was moved and not copied.
  EXPECT_EQ(othersBeside(dir), 0u);
  struct stat info {};
  ASSERT_EQ(os::fileStatus(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

}  // namespace
}  // namespace qvx::test
