// Work files held in memory: they answer as files on disk would, go to disk when a call or the limit asks, and keep the hook's counts.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "qvx/os.h"
#include "tempdir.h"

namespace qvx::test {
namespace {

using qvx::os::Call;

// Checks that files registered with holdInMemory behave through the os calls as files on disk
// would. The tests write and read by way of os streams, then compare what the os calls report with
// what is really on disk. The helpers here go around the os layer for that, using ifstream and
// plain stat. The fixture registers each path and releases it at the end, since the holdings and
// their byte count are shared by the whole process. Most tests also watch heldBytes or
// heldInMemory to see where the data lives.
std::string onDisk(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool existsOnDisk(const std::string& path) {
  struct stat info {};
  // Plain stat on purpose: os::fileStatus also answers for a file held in memory.
  return ::stat(path.c_str(), &info) == 0;
}

// Bytes that differ from place to place, across several of the store's pieces.
std::string pattern(size_t size) {
  std::string data(size, '\0');
  // Steps of 7 alone would repeat every 26 bytes; i / 4093 moves the letters on by one after each
  // 4093 bytes, so data from a wrong place can be told apart.
  for (size_t i = 0; i < size; ++i) data[i] = static_cast<char>('a' + (i * 7 + i / 4093) % 26);
  return data;
}

std::string readAll(FILE* stream, size_t size) {
  std::string back(size, '\0');
  // Cut to what was really read, so a caller may ask for more than there is and see where the file
  // ends.
  back.resize(os::readStream(back.data(), size, stream));
  return back;
}

// Holds the paths of a test; releases them (and so the process's limit
// state) at its end.
class HeldFiles : public ::testing::Test {
 protected:
  void SetUp() override { os::clearFaults(); }
  void TearDown() override {
    // Ending a holding can write the file out, so it is done here, while the temporary folder
    // still exists; dir goes only after TearDown.
    for (const std::string& path : held_) os::stopHolding(path.c_str());
    os::clearFaults();
  }
  std::string hold(const std::string& name) {
    held_.push_back(dir.str() + "/" + name);
    os::holdInMemory(held_.back().c_str());
    return held_.back();
  }
  TempDir dir;

 private:
  std::vector<std::string> held_;
};

TEST_F(HeldFiles, AFileIsWrittenAndReadBackInMemoryAndSeenAsAFile) {
  const std::string path = hold("work.fif");
  const std::string data = pattern(600 * 1024);
  FILE* writer = os::openStream(path.c_str(), "w+b");
  ASSERT_NE(writer, nullptr);
  ASSERT_EQ(os::writeStream(data.data(), data.size(), writer), data.size());
  // The flush hands over what the stream still buffers; only then must heldBytes match the full
  // 614400 bytes.
  ASSERT_EQ(os::flushStream(writer), 0);
  EXPECT_FALSE(existsOnDisk(path));
  EXPECT_TRUE(os::heldInMemory(path.c_str()));
  EXPECT_EQ(os::heldBytes(), data.size());

  struct stat info {}, link {};
  ASSERT_EQ(os::fileStatus(path.c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(info.st_size, static_cast<off_t>(data.size()));
  ASSERT_EQ(os::linkStatus(path.c_str(), &link), 0);
  // Both status calls must name the same file, as they do for a regular file on disk.
  EXPECT_EQ(link.st_ino, info.st_ino);
  EXPECT_EQ(os::fileAccess(path.c_str(), R_OK | W_OK), 0);

  // The writer reads back what it wrote; a reader opened by path sees it too.
  std::rewind(writer);
  // One byte more than was written is asked for, so extra data at the end would show as well.
  EXPECT_TRUE(readAll(writer, data.size() + 1) == data);
  FILE* reader = os::openStream(path.c_str(), "rb");
  ASSERT_NE(reader, nullptr);
  ASSERT_EQ(std::fseek(reader, 300000, SEEK_SET), 0);
  EXPECT_TRUE(readAll(reader, 10) == data.substr(300000, 10));
  ASSERT_EQ(std::fseek(reader, -5, SEEK_END), 0);
  // Seeking from the end needs the right size: 614400 - 5 is 614395.
  EXPECT_EQ(std::ftell(reader), static_cast<long>(data.size() - 5));
  EXPECT_EQ(os::closeStream(reader), 0);
  EXPECT_EQ(os::closeStream(writer), 0);

  EXPECT_EQ(os::removeFile(path.c_str()), 0);
  errno = 0;
  EXPECT_EQ(os::fileStatus(path.c_str(), &info), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(os::openStream(path.c_str(), "rb"), nullptr);
  // With both streams closed and the name removed, nothing may still be counted.
  EXPECT_EQ(os::heldBytes(), 0u);
}

TEST_F(HeldFiles, ARemovedFileStaysReadableThroughTheStreamsStillOpen) {
  const std::string path = hold("work.int");
  FILE* writer = os::openStream(path.c_str(), "wb");
  ASSERT_EQ(os::writeStream("interchange", 11, writer), 11u);
  EXPECT_EQ(os::closeStream(writer), 0);
  FILE* reader = os::openStream(path.c_str(), "rb");
  ASSERT_NE(reader, nullptr);
  // The name goes while the reader is open, as with unlink on disk; the open stream must still
  // give all 11 bytes.
  EXPECT_EQ(os::removeFile(path.c_str()), 0);
  EXPECT_FALSE(os::heldInMemory(path.c_str()));
  EXPECT_EQ(readAll(reader, 20), "interchange");
  EXPECT_EQ(os::closeStream(reader), 0);
  EXPECT_EQ(os::heldBytes(), 0u);
}

TEST_F(HeldFiles, AnEmptyingOpenTruncatesAndAWritePastTheEndLeavesZeros) {
  const std::string path = hold("work.fp1");
  FILE* stream = os::openStream(path.c_str(), "wb");
  ASSERT_EQ(os::writeStream("old text", 8, stream), 8u);
  EXPECT_EQ(os::closeStream(stream), 0);
  // The second open must drop "old text"; any of its letters left over would show in the gap
  // below.
  stream = os::openStream(path.c_str(), "w+b");
  ASSERT_EQ(os::writeStream("ab", 2, stream), 2u);
  ASSERT_EQ(std::fseek(stream, 5, SEEK_SET), 0);
  ASSERT_EQ(os::writeStream("z", 1, stream), 1u);
  std::rewind(stream);
  // Two bytes, then a write at position 5, leave zeros at 2 to 4. The length 6 is given because a
  // plain literal would end at the first zero.
  EXPECT_EQ(readAll(stream, 10), std::string("ab\0\0\0z", 6));
  EXPECT_EQ(os::closeStream(stream), 0);
}

// openFile, renameFile and an appending open need the file on disk; so does
// a holding that ends with the file still there.
TEST_F(HeldFiles, CallsThatNeedTheDiskWriteTheFileOutFirst) {
  struct Case {
    const char* name;
    // Each call gets the held path and a second, unheld one, and returns the text it found, which
    // must be "kept".
    std::string (*call)(const std::string& path, const std::string& other);
  };
  const Case cases[] = {
      {"descriptor",
       [](const std::string& path, const std::string&) {
         const int fd = os::openFile(path.c_str(), O_RDONLY);
         char bytes[16] = {};
         const ssize_t got = fd >= 0 ? os::readFile(fd, bytes, sizeof bytes) : -1;
         if (fd >= 0) os::closeFile(fd);
         // "?" stands for a failed open or read, so it shows as a mismatch in the shared check.
         return got > 0 ? std::string(bytes, static_cast<size_t>(got)) : std::string("?");
       }},
      {"rename",
       [](const std::string& path, const std::string& other) {
         EXPECT_EQ(os::renameFile(path.c_str(), other.c_str()), 0);
         EXPECT_FALSE(existsOnDisk(path));
         return onDisk(other);
       }},
      {"append",
       [](const std::string& path, const std::string&) {
         FILE* stream = os::openStream(path.c_str(), "ab");
         EXPECT_EQ(os::writeStream("+", 1, stream), 1u);
         EXPECT_EQ(os::closeStream(stream), 0);
         EXPECT_EQ(onDisk(path), "kept+");
         // The longer text was checked above; the first four letters satisfy the check shared by
         // the cases.
         return onDisk(path).substr(0, 4);
       }},
      {"end of holding",
       [](const std::string& path, const std::string&) {
         EXPECT_TRUE(os::stopHolding(path.c_str()));
         return onDisk(path);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = hold(std::string(c.name) + ".tsr"), other = dir.str() + "/" + c.name + ".out";
    FILE* stream = os::openStream(path.c_str(), "wb");
    ASSERT_EQ(os::writeStream("kept", 4, stream), 4u);
    // Closed first, so the whole text has left the stream's buffer before the call under test.
    EXPECT_EQ(os::closeStream(stream), 0);
    EXPECT_EQ(c.call(path, other), "kept");
    EXPECT_FALSE(os::heldInMemory(path.c_str()));
  }
  EXPECT_EQ(os::heldBytes(), 0u);
}

// Past the limit the file goes on on disk, whole, and so do the files made
// after it, until the holding ends; then files are held again.
TEST_F(HeldFiles, PastTheLimitTheFileAndTheNextOnesGoToDisk) {
  const std::string big = hold("big.fif"), next = hold("next.fp1");
  // 300 KB over the limit, so the limit is crossed while this one stream is being written.
  const std::string data = pattern(os::kHeldBytesLimit + 300 * 1024);
  FILE* stream = os::openStream(big.c_str(), "w+b");
  ASSERT_NE(stream, nullptr);
  ASSERT_EQ(os::writeStream(data.data(), data.size(), stream), data.size());
  ASSERT_EQ(os::flushStream(stream), 0);
  EXPECT_FALSE(os::heldInMemory(big.c_str()));
  EXPECT_EQ(os::heldBytes(), 0u);
  // The same stream is used across the move to disk and must still read everything from the start.
  std::rewind(stream);
  EXPECT_TRUE(readAll(stream, data.size()) == data);
  EXPECT_EQ(os::closeStream(stream), 0);
  EXPECT_TRUE(onDisk(big) == data);

  FILE* after = os::openStream(next.c_str(), "wb");
  ASSERT_EQ(os::writeStream("small", 5, after), 5u);
  EXPECT_EQ(os::closeStream(after), 0);
  EXPECT_EQ(onDisk(next), "small");

  EXPECT_EQ(os::removeFile(big.c_str()), 0);
  EXPECT_FALSE(existsOnDisk(big));
  // Both paths are released, although big is already removed: a removed file does not end its
  // holding.
  os::stopHolding(big.c_str());
  os::stopHolding(next.c_str());
  const std::string again = hold("again.int");
  after = os::openStream(again.c_str(), "wb");
  ASSERT_EQ(os::writeStream("small", 5, after), 5u);
  EXPECT_EQ(os::closeStream(after), 0);
  EXPECT_TRUE(os::heldInMemory(again.c_str()));
}

TEST_F(HeldFiles, TheHookCountsAndFailsTheirCallsAsOnDisk) {
  const std::string path = hold("work.frf");
  os::failCall(Call::Open, 1);
  // A refused open must leave nothing behind that disturbs the next one, which uses the same path
  // and mode.
  EXPECT_EQ(os::openStream(path.c_str(), "w+b"), nullptr);
  FILE* stream = os::openStream(path.c_str(), "w+b");
  ASSERT_NE(stream, nullptr);
  os::failCall(Call::Write, 1);
  EXPECT_EQ(os::writeStream("lost", 4, stream), 0u);
  ASSERT_EQ(os::writeStream("kept", 4, stream), 4u);
  os::failCall(Call::Read, 1);
  // A stream needs a reposition between writing and reading. The armed failure then hits the first
  // read, and the second still finds "kept" at the start.
  std::rewind(stream);
  char bytes[8];
  EXPECT_EQ(os::readStream(bytes, 4, stream), 0u);
  EXPECT_EQ(readAll(stream, 8), "kept");
  EXPECT_EQ(os::closeStream(stream), 0);
  os::failCall(Call::Remove, 1);
  EXPECT_EQ(os::removeFile(path.c_str()), -1);
  // A failed removal must leave the file held, as a failed unlink leaves it on disk.
  EXPECT_TRUE(os::heldInMemory(path.c_str()));
  // Failed calls count too: one refused open and one good one, and likewise two writes.
  EXPECT_EQ(os::callsMade(Call::Open), 2u);
  EXPECT_EQ(os::callsMade(Call::Write), 2u);
}

TEST_F(HeldFiles, APathNotHeldAndAnExclusiveOpenStayOnDisk) {
  // Some other path is held, so plain.boo is tested while holding is in use.
  hold("work.fxt");
  const std::string plain = dir.str() + "/plain.boo", exclusive = hold("fresh.fxt");
  FILE* stream = os::openStream(plain.c_str(), "wb");
  ASSERT_EQ(os::writeStream("book", 4, stream), 4u);
  EXPECT_EQ(os::closeStream(stream), 0);
  EXPECT_EQ(onDisk(plain), "book");
  // "x" asks for a file that does not exist yet; such an open goes to disk even for a registered
  // path.
  stream = os::openStream(exclusive.c_str(), "wbx");
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(os::closeStream(stream), 0);
  EXPECT_TRUE(existsOnDisk(exclusive));
  EXPECT_FALSE(os::heldInMemory(exclusive.c_str()));
}

}  // namespace
}  // namespace qvx::test
