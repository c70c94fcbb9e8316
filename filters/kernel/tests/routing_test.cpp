// Where the file functions go: the block stream, the caller's file table,
// the file system.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "filter_test_support.h"
#include "qvx/filt/oslayer.h"
#include "qvx/filt/settings.h"

namespace qvx::filt {
namespace {

using test::Call;
using test::RunConversion;
using test::TempDir;

// A caller's file table that keeps its files in memory and logs every call.
struct CallerFiles {
  // Keyed by the value callerOpen hands out, not by name, so opening "f" thirty times makes thirty
  // separate files.
  std::map<intptr_t, std::string> files;  // value -> bytes
  // One offset per file, shared by reads and writes: after a write the next read starts behind the
  // written bytes unless a seek comes between.
  std::map<intptr_t, int64_t> positions;
  std::vector<std::string> log;
  intptr_t next = 5000;
  // Set only by the inst... functions, so it stays 0 as long as the plain caller... functions are
  // in the table.
  intptr_t instanceSeen = 0;
  intptr_t refuseWith = 1;  // an answer other than 1: every open answers it
};
// The table holds plain function pointers, which can carry no object, so the functions below reach
// the running test's record through this pointer. It is null outside a test, and they use it
// unchecked.
CallerFiles* caller = nullptr;

intptr_t callerOpen(const char* name, int32_t mode, int32_t kind) {
  caller->log.push_back(std::string("open ") + name + " " + std::to_string(mode) + " " +
                        std::to_string(kind));
  // The attempt is already logged here, but a refused open uses up no value and makes no file.
  if (caller->refuseWith != 1) return caller->refuseWith;
  intptr_t value = caller->next++;
  // Indexing the map is enough to create the entry with no bytes in it.
  caller->files[value];
  caller->positions[value] = 0;
  return value;
}
int32_t callerRead(intptr_t file, void* buffer, int32_t count) {
  std::string& bytes = caller->files[file];
  int64_t& at = caller->positions[file];
  // Cuts the request to what is left: with "abc" at offset 1, a read of 3 gives 2. At the end it
  // gives 0.
  int32_t n = static_cast<int32_t>(std::min<int64_t>(count, static_cast<int64_t>(bytes.size()) - at));
  std::memcpy(buffer, bytes.data() + at, static_cast<size_t>(n));
  at += n;
  caller->log.push_back("read " + std::to_string(file));
  return n;
}
int32_t callerWrite(intptr_t file, const void* buffer, int32_t count) {
  std::string& bytes = caller->files[file];
  int64_t& at = caller->positions[file];
  // Grows the file to reach the end of the write but never shrinks it, so overwriting the middle
  // keeps the tail.
  bytes.resize(std::max<size_t>(bytes.size(), static_cast<size_t>(at + count)));
  std::memcpy(bytes.data() + at, buffer, static_cast<size_t>(count));
  at += count;
  caller->log.push_back("write " + std::to_string(file));
  return count;
}
// Only logs. The bytes stay in the map, so a test can look at them after the conversion has ended.
int32_t callerClose(intptr_t file) {
  caller->log.push_back("close " + std::to_string(file));
  return 0;
}
int64_t callerSeek(intptr_t file, int64_t offset, int32_t origin) {
  // Origin 0 counts from the start, 1 from the current offset, anything else from the end.
  int64_t base = origin == 0 ? 0 : origin == 1 ? caller->positions[file]
                                               : static_cast<int64_t>(caller->files[file].size());
  caller->positions[file] = base + offset;
  return base + offset;
}
int32_t callerDelete(const char* name) {
  caller->log.push_back(std::string("delete ") + name);
  return 0;
}
// The same answer for every name, so a test can tell it from a size the file system would give.
int64_t callerSize(const char*) { return 4711; }
int32_t callerExists(const char* name, int32_t) { return std::strcmp(name, "there") == 0 ? 0 : -1; }

// The inst... variants take the instance value as an extra first parameter, record it and pass the
// rest on, so the files behave the same under either calling form.
intptr_t instOpen(intptr_t instance, const char* name, int32_t mode, int32_t kind) {
  caller->instanceSeen = instance;
  return callerOpen(name, mode, kind);
}
int32_t instRead(intptr_t instance, intptr_t file, void* buffer, int32_t count) {
  caller->instanceSeen = instance;
  return callerRead(file, buffer, count);
}
int32_t instWrite(intptr_t instance, intptr_t file, const void* buffer, int32_t count) {
  caller->instanceSeen = instance;
  return callerWrite(file, buffer, count);
}

// Gives every function the one pointer type of the table. The cast drops the signature, so the
// compiler cannot notice a function in the wrong place: the order must be open, read, write,
// close, seek, delete, size, exists, with a null pointer ending the table.
template <typename Fn>
J7JIfsProc slot(Fn fn) {
  return reinterpret_cast<J7JIfsProc>(fn);
}

// Each test gets its own fixture object, so the log, the files and the value counter start fresh
// and the first file opened has the value 5000.
class Routing : public ::testing::Test {
 protected:
  void SetUp() override { caller = &files; }
  void TearDown() override { caller = nullptr; }
  CallerFiles files;
  TempDir dir;
};

// The converter sees small slot numbers from 1 up, while the caller sees its own values: slot 1
// stands for 5000, slot 2 for 5001, slot 30 for 5029. A mix-up of the two would show in the log or
// in the stored bytes.
TEST_F(Routing, CallerTableFilesAreKnownBySlotNumber) {
  const J7JIfsProc table[] = {slot(callerOpen), slot(callerRead), slot(callerWrite),
                              slot(callerClose), slot(callerSeek), slot(callerDelete),
                              slot(callerSize), slot(callerExists), nullptr};
  Call call;
  call.ifs = table;
  std::vector<int32_t> slots;
  ASSERT_EQ(RunConversion(
                [&](int, char**) {
                  for (int i = 0; i < 30; ++i) slots.push_back(J7Jopen("f", 3, 0));
                  J7Jclose(2);
                  slots.push_back(J7Jopen("g", 2, 0));  // takes the freed slot
                  EXPECT_EQ(J7Jwrite(1, "abc", 3), 3);
                  // The write left the offset at 3, so without this seek the read would find
                  // nothing. From offset 1 it gets "bc", a count of 2 although 3 were asked for.
                  EXPECT_EQ(J7Jlseek(1, 1, 0), 1);
                  char got[4] = {};
                  EXPECT_EQ(J7Jread(1, got, 3), 2);
                  EXPECT_STREQ(got, "bc");
                  EXPECT_EQ(GETSIZE("any"), 4711);
                  EXPECT_EQ(CheckExist("there"), 0);
                  EXPECT_EQ(CheckExist("absent"), -1);
                  J7Junlink("gone");
                  return 0;
                },
                call),
            0);
  std::vector<int32_t> expected;
  for (int i = 1; i <= 30; ++i) expected.push_back(i);
  expected.push_back(2);
  EXPECT_EQ(slots, expected);
  // Slot 1 led to the first value handed out.
  EXPECT_EQ(files.files[5000], "abc");
  // Closing slot 2 must reach the caller as its own value 5001, not as 2.
  EXPECT_NE(std::find(files.log.begin(), files.log.end(), "close 5001"), files.log.end());
  EXPECT_NE(std::find(files.log.begin(), files.log.end(), "delete gone"), files.log.end());
  // Every file still open was closed at the end: 30 open, one closed before.
  EXPECT_EQ(std::count_if(files.log.begin(), files.log.end(),
                          [](const std::string& line) { return line.rfind("close", 0) == 0; }),
            31);
}

TEST_F(Routing, RefusedOrFailedCallerOpensAnswerMinusOne) {
  const J7JIfsProc table[] = {slot(callerOpen), nullptr};
  // Both 0 and -1 count as a refusal, and the converter gets -1 for either. A 0 passed through
  // unchanged would look like a file value.
  for (intptr_t refusal : {intptr_t{0}, intptr_t{-1}}) {
    files.refuseWith = refusal;
    Call call;
    call.ifs = table;
    // Starts at a value other than -1, so the check cannot pass without the open having run.
    int32_t answer = 0;
    RunConversion(
        [&](int, char**) {
          answer = J7Jopen("f", 1, 0);
          return 0;
        },
        call);
    EXPECT_EQ(answer, -1);
  }
}

TEST_F(Routing, MissingSlotsFallBackToTheFileSystemOrFail) {
  // A table of four slots: a caller's file has no seek; names go to the file system.
  const J7JIfsProc table[] = {slot(callerOpen), slot(callerRead), slot(callerWrite),
                              slot(callerClose), nullptr};
  std::string real = dir.file("real.txt");
  test::writeFile(real, "12345");
  Call call;
  call.ifs = table;
  RunConversion(
      [&](int, char**) {
        int32_t file = J7Jopen("caller", 2, 0);
        // A caller's file does not fall back to the file system for a seek, since its value means
        // nothing there. The functions that take a name do fall back, as the next lines show.
        EXPECT_EQ(J7Jlseek(file, 0, 0), -1);
        EXPECT_EQ(GETSIZE(real), 5);
        EXPECT_EQ(CheckExist(real), 0);
        J7Junlink(real);
        EXPECT_EQ(CheckExist(real), -1);
        return 0;
      },
      call);
  EXPECT_FALSE(test::fileExists(real));
}

TEST_F(Routing, InstanceValueGoesFirstToEverySlot) {
  const J7JIfsProc table[] = {slot(instOpen), slot(instRead), slot(instWrite), nullptr};
  Call call;
  call.ifs = table;
  call.withInstance = true;
  call.instance = 4242;
  RunConversion(
      [&](int, char**) {
        int32_t file = J7Jopen("f", 2, 0);
        EXPECT_EQ(file, 1);
        // Clears what the open recorded, so the 4242 checked at the end has to come from a later
        // call.
        files.instanceSeen = 0;
        EXPECT_EQ(J7Jwrite(file, "x", 1), 1);
        return 0;
      },
      call);
  EXPECT_EQ(files.instanceSeen, 4242);
}

TEST_F(Routing, FileSystemModes) {
  struct Case {
    int mode;
    bool existsBefore;
    // Only compared with -1. Any other entry means that the open must give a value of 0 or more.
    int32_t openResult;  // 0: a file value
    std::string afterWrite;
  };
  // Mode 1 reads an existing file and makes none, 2 and 3 start it empty, 4 appends, 5 opens only
  // a name not yet taken, and 0 and 6 are refused. For example, "old" plus a write of "new" gives
  // "new" in mode 2 but "oldnew" in mode 4.
  const Case cases[] = {
      {1, false, -1, ""},        {1, true, 0, "old"},    {2, true, 0, "new"},
      {3, false, 0, "new"},      {3, true, 0, "new"},    {4, true, 0, "oldnew"},
      {5, true, -1, "old"},      {5, false, 0, "new"},   {0, true, -1, "old"},
      {6, true, -1, "old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " existed " << c.existsBefore);
    std::string name = dir.file("m.txt");
    // All cases share one name, so the file of the case before has to go first.
    std::remove(name.c_str());
    if (c.existsBefore) test::writeFile(name, "old");
    RunConversion([&](int, char**) {
      int32_t file = J7Jopen(name, c.mode, 0);
      if (c.openResult == -1) {
        EXPECT_EQ(file, -1);
      } else {
        EXPECT_GE(file, 0);
        if (c.mode != 1) {
          EXPECT_EQ(J7Jwrite(file, "new", 3), 3);
        }
        J7Jclose(file);
      }
      return 0;
    });
    // Where nothing was written, the old content must be untouched; a refused open must not have
    // emptied the file. A missing file is expected to read as "".
    if (c.mode == 1 || c.openResult == -1)
      EXPECT_EQ(test::readFile(name), c.existsBefore ? "old" : "");
    else
      EXPECT_EQ(test::readFile(name), c.afterWrite);
  }
}

// 200 * 1024 is 204800 bytes, more than a 16-bit count can hold, and it must still go through in
// one call each way.
TEST_F(Routing, FileSystemMovesWholeByteCounts) {
  const std::string bytes = test::patternBytes(200 * 1024);
  std::string name = dir.file("big.bin");
  RunConversion([&](int, char**) {
    int32_t out = J7Jopen(name, 2, 0);
    EXPECT_EQ(J7Jwrite(out, bytes.data(), static_cast<int32_t>(bytes.size())), 200 * 1024);
    J7Jclose(out);
    std::string back(bytes.size() + 10, '\0');
    int32_t in = J7Jopen(name, 1, 0);
    // Asks for ten bytes more than the file has, so the answer must be the count really read, not
    // the count asked for.
    EXPECT_EQ(J7Jread(in, back.data(), static_cast<int32_t>(back.size())), 200 * 1024);
    back.resize(bytes.size());
    EXPECT_EQ(back, bytes);
    return 0;
  });
  EXPECT_EQ(test::readFile(name), bytes);
}

// ---- block streaming -----------------------------------------------------------

std::string blockWritten;
// Keeps no offset: each call starts again at "B" and gives at most 5 bytes, so it never signals an
// end. The test therefore reads just once.
int32_t blockRead(void* buffer, int32_t count) {
  int32_t n = std::min(count, 5);
  std::memcpy(buffer, "BLOCK", static_cast<size_t>(n));
  return n;
}
int32_t blockWrite(const void* buffer, int32_t count) {
  blockWritten.append(static_cast<const char*>(buffer), static_cast<size_t>(count));
  return count;
}

TEST_F(Routing, BlockStreamTakesTheIntermediateFileInModes1And2) {
  static const BlockStreamIo io = {blockRead, blockWrite};
  blockWritten.clear();
  std::string icf = dir.file("x.icf");
  RunConversion([&](int, char**) {
    Settings().intermediateName = icf;
    // The mode and the callbacks set next are kernel-wide state that would outlast this lambda, so
    // both are put back before it returns.
    BlockMode = 1;
    SetBlockStreamIo(&io);
    EXPECT_EQ(J7Jopen(icf, 1, 0), kBlockStreamFile);
    EXPECT_EQ(J7Jopen(icf, 2, 0), kBlockStreamFile);
    char got[8] = {};
    // Eight bytes asked for, five delivered: the short count of the callback comes back as it is.
    // The zeroed rest of the buffer ends the string for the comparison.
    EXPECT_EQ(J7Jread(kBlockStreamFile, got, 8), 5);
    EXPECT_STREQ(got, "BLOCK");
    EXPECT_EQ(J7Jwrite(kBlockStreamFile, "out", 3), 3);
    // A stream has no position to move to, so a seek is refused.
    EXPECT_EQ(J7Jlseek(kBlockStreamFile, 0, 0), -1);
    EXPECT_EQ(J7Jclose(kBlockStreamFile), 0);
    // Mode 3 and other names go to the file system.
    int32_t file = J7Jopen(icf, 3, 0);
    // This open really makes the file on disk, which the existence check after the unlink depends
    // on.
    EXPECT_NE(file, kBlockStreamFile);
    EXPECT_NE(file, -1);
    J7Jclose(file);
    EXPECT_NE(J7Jopen(dir.file("other"), 2, 0), kBlockStreamFile);
    // Deleting the block-streamed file does nothing.
    J7Junlink(icf);
    EXPECT_TRUE(test::fileExists(icf));
    // Has to come after the unlink, which is meant to run while the name still belongs to the
    // block stream.
    BlockMode = 0;
    SetBlockStreamIo(nullptr);
    return 0;
  });
  EXPECT_EQ(blockWritten, "out");
}

}  // namespace
}  // namespace qvx::filt
