// The operating-system wrappers: modules, file search, files, threads, the mutex and pipes.
#include "qvx/buildcmn/oswrap.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "qvx/runtimedir.h"
#include "scratchdir.h"

namespace {

// The loader tests' module lies beside bin/, outside the install directory.
const std::string kModuleDir = std::string(QVX_BIN_DIR) + "/../tests/modules";

// ---- modules ------------------------------------------------------------------

TEST(OsModules, WindowsModuleNameLoadsAndItsEntryRuns) {
  // Starts with a text so that the empty string expected after success proves that the wrapper
  // clears the buffer.
  char error[100] = "untouched";
  void* module = nullptr;
  ASSERT_EQ(QvxLoadModule(error, sizeof error, (kModuleDir + "/TESTPLUG.DLL").c_str(), &module), 0u)
      << error;
  EXPECT_STREQ(error, "");
  void* entry = nullptr;
  ASSERT_EQ(QvxQueryProcAddr(module, "TestPlugEntry", &entry), 0u);
  EXPECT_EQ(reinterpret_cast<int (*)(int)>(entry)(3), 7);
  // `entry` still holds the address found before, so the null check shows that a failed lookup
  // resets it. 127 is the Windows code for a procedure that is not found; 126 below is the one for
  // a module.
  EXPECT_EQ(QvxQueryProcAddr(module, "J7Jto", &entry), 127u);
  EXPECT_EQ(entry, nullptr);
  EXPECT_EQ(QvxFreeModule(module), 0u);
}

TEST(OsModules, MissingModuleGivesAnErrorAndABoundedText) {
  // The buffer is filled with 'z' and has no zero, so a length of 11 proves that the text was cut
  // to fit and terminated. `module` starts as a non-null value for the same reason: failure must
  // set it to null.
  char error[12];
  std::memset(error, 'z', sizeof error);
  void* module = reinterpret_cast<void*>(1);
  EXPECT_EQ(QvxLoadModule(error, sizeof error, (kModuleDir + "/W019F32W.DLL").c_str(), &module),
            126u);
  EXPECT_EQ(module, nullptr);
  EXPECT_EQ(std::strlen(error), sizeof error - 1);
  // A null buffer of size 0 is allowed when the caller wants no text.
  EXPECT_EQ(QvxLoadModule(nullptr, 0, "/nowhere/X.DLL", &module), 126u);
  EXPECT_NE(QvxFreeModule(nullptr), 0u);
}

TEST(OsModules, ResourceLibraryIsFoundByNameBesideTheCommonServices) {
  void* res = nullptr;
  ASSERT_EQ(QvxQueryModuleHandle("QVXRES", &res), 0u);
  void* again = nullptr;
  // Case and the .dll ending do not matter: both spellings must lead to the same handle.
  ASSERT_EQ(QvxQueryModuleHandle("qvxres.dll", &again), 0u);
  EXPECT_EQ(again, res);

  char text[257];
  EXPECT_EQ(QvxLoadString(nullptr, res, 31215, sizeof text, text), 12);
  EXPECT_STREQ(text, "U.S. English");
  // The size counts the terminator, so 4 leaves room for three characters, and the return value is
  // the length copied, not the full 12.
  EXPECT_EQ(QvxLoadString(nullptr, res, 31215, 4, text), 3);
  EXPECT_STREQ(text, "U.S");
  // `text` still holds "U.S", so the empty string shows that a missing id clears the buffer as
  // well as returning 0. A null module does the same.
  EXPECT_EQ(QvxLoadString(nullptr, res, 1, sizeof text, text), 0);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(QvxLoadString(nullptr, nullptr, 31215, sizeof text, text), 0);
  EXPECT_STREQ(text, "");

  void* none = nullptr;
  EXPECT_EQ(QvxQueryModuleHandle("NOSUCHRES", &none), 126u);
  EXPECT_EQ(none, nullptr);
}

// ---- files and environment ------------------------------------------------------

std::set<std::string> searchAll(const std::string& pattern, uint32_t* firstRc) {
  // Collects the names of one whole search and marks folders with a slash. `firstRc` receives the
  // result of the first call; when that fails, no handle may be left to close and the count must
  // be 0.
  std::set<std::string> names;
  void* search = nullptr;
  QVXFINDDATA entry;
  uint32_t count = 1;
  *firstRc = QvxFindFirst(pattern.c_str(), &search, &entry, sizeof entry, &count);
  if (*firstRc != 0) {
    EXPECT_EQ(search, nullptr);
    EXPECT_EQ(count, 0u);
    return names;
  }
  // The first call has already delivered an entry, so the body runs before the first QvxFindNext.
  do {
    EXPECT_EQ(count, 1u);
    bool dir = entry.dwFileAttributes & QVX_FILE_ATTRIBUTE_DIRECTORY;
    names.insert(std::string(entry.cFileName) + (dir ? "/" : ""));
  } while (QvxFindNext(search, &entry, sizeof entry, &count) == 0);
  // Asking again after the end gives 18, the Windows code for no more files, and the handle still
  // has to be closed.
  EXPECT_EQ(QvxFindNext(search, &entry, sizeof entry, &count), 18u);
  EXPECT_EQ(QvxFindClose(search), 0u);
  return names;
}

TEST(OsFiles, SearchFindsWindowsPatternsAndGivesWindowsErrors) {
  qvx::test::ScratchDir dir;
  dir.write("BW000000.BIF", "1234");
  dir.write("BW000001.ICF", "");
  dir.write("WW01.TMP", "");
  std::filesystem::create_directory(dir.file("sub"));

  uint32_t rc = 99;
  // As on Windows, *.* also matches a name without a dot, here the folder. The entries "." and
  // ".." must not turn up.
  EXPECT_EQ(searchAll(dir.file("*.*"), &rc),
            (std::set<std::string>{"BW000000.BIF", "BW000001.ICF", "WW01.TMP", "sub/"}));
  EXPECT_EQ(searchAll(dir.file("bw000001.*"), &rc), std::set<std::string>{"BW000001.ICF"});
  EXPECT_EQ(searchAll(dir.file("ww*.tmp"), &rc), std::set<std::string>{"WW01.TMP"});
  // No match in an existing folder gives 2, while a folder that is missing gives 3; callers can
  // tell the two apart.
  searchAll(dir.file("BW000002.*"), &rc);
  EXPECT_EQ(rc, 2u);
  searchAll(dir.file("gone/*.*"), &rc);
  EXPECT_EQ(rc, 3u);

  void* search = nullptr;
  QVXFINDDATA entry;
  // A structure size one byte too small is refused with 87 before anything is searched. The count
  // pointer may be null, as the successful call below shows.
  EXPECT_EQ(QvxFindFirst(dir.file("*.BIF").c_str(), &search, &entry, sizeof entry - 1, nullptr),
            87u);
  ASSERT_EQ(QvxFindFirst(dir.file("*.BIF").c_str(), &search, &entry, sizeof entry, nullptr), 0u);
  EXPECT_EQ(entry.ullFileSize, 4u);
  EXPECT_EQ(entry.dwFileAttributes, QVX_FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(QvxCloseHandle(search), 0u);  // any handle closes through QvxCloseHandle
  EXPECT_EQ(QvxFindClose(nullptr), 6u);
}

TEST(OsFiles, DeleteAndDirectoryTest) {
  qvx::test::ScratchDir dir;
  std::string file = dir.write("a.bif", "x");
  EXPECT_EQ(FileIsADirectory(dir.path().c_str()), 1);
  EXPECT_EQ(FileIsADirectory(file.c_str()), 0);
  EXPECT_EQ(FileIsADirectory(dir.file("none").c_str()), 0);
  EXPECT_EQ(FileIsADirectory(nullptr), 0);

  EXPECT_EQ(QvxDelete(file.c_str()), 0u);
  EXPECT_FALSE(std::filesystem::exists(file));
  // 2 means that the file is already gone, and 5 that access is denied.
  EXPECT_EQ(QvxDelete(file.c_str()), 2u);
  EXPECT_EQ(QvxDelete(dir.path().c_str()), 5u);  // never a folder
  EXPECT_TRUE(std::filesystem::exists(dir.path()));
}

TEST(OsFiles, EnvironmentValuesAreCopiedWholeOrNotAtAll) {
  // Eight bytes hold seven characters and the terminator. "1234567" fits exactly; "12345678" would
  // need nine bytes and gives 1 with an empty buffer. An empty value and an unset one both give 1,
  // so callers cannot tell them apart.
  char buffer[8];
  setenv("QVX_TEST_VAR", "abc", 1);
  EXPECT_EQ(QvxGetEnvironmentalVariable("QVX_TEST_VAR", buffer, sizeof buffer), 0u);
  EXPECT_STREQ(buffer, "abc");
  setenv("QVX_TEST_VAR", "1234567", 1);  // exactly fits with its NUL
  EXPECT_EQ(QvxGetEnvironmentalVariable("QVX_TEST_VAR", buffer, sizeof buffer), 0u);
  EXPECT_STREQ(buffer, "1234567");
  setenv("QVX_TEST_VAR", "12345678", 1);  // a cut value would be another value
  EXPECT_EQ(QvxGetEnvironmentalVariable("QVX_TEST_VAR", buffer, sizeof buffer), 1u);
  EXPECT_STREQ(buffer, "");
  setenv("QVX_TEST_VAR", "", 1);
  EXPECT_EQ(QvxGetEnvironmentalVariable("QVX_TEST_VAR", buffer, sizeof buffer), 1u);
  unsetenv("QVX_TEST_VAR");
  EXPECT_EQ(QvxGetEnvironmentalVariable("QVX_TEST_VAR", buffer, sizeof buffer), 1u);
}

TEST(OsFiles, StreamReadAndWriteReportShortTransfers) {
  qvx::test::ScratchDir dir;
  FILE* f = std::fopen(dir.file("s").c_str(), "w+b");
  ASSERT_NE(f, nullptr);
  uint32_t count = 0;
  EXPECT_EQ(QvxFWrite(f, "hello", 5, &count), 0u);
  EXPECT_EQ(count, 5u);
  // C requires a repositioning call between writing to and reading from the same stream; rewind
  // also returns to the start.
  std::rewind(f);
  char buffer[10] = {};
  EXPECT_EQ(QvxFRead(f, buffer, 3, &count), 0u);
  EXPECT_EQ(count, 3u);
  // A short read is reported as 1, but the count still tells how many bytes arrived, so the caller
  // can use them.
  EXPECT_EQ(QvxFRead(f, buffer, 5, &count), 1u);  // only "lo" is left
  EXPECT_EQ(count, 2u);
  std::fclose(f);
  EXPECT_EQ(QvxFRead(nullptr, buffer, 1, &count), 1u);
}

// ---- threads ---------------------------------------------------------------------

uint32_t returnsParameter(void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

// The store after the exit call would show if QvxExitThread came back to its caller; the return
// value 1 differs from 9 for the same reason.
uint32_t exitsEarly(void* flag) {
  QvxExitThread(9);
  static_cast<std::atomic<bool>*>(flag)->store(true);  // never reached
  return 1;
}

uint32_t waitsForever(void*) {
  for (;;) pause();  // a cancellation point
}

uint32_t waitsForRelease(void* release) {
  while (!static_cast<std::atomic<bool>*>(release)->load())
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return 5;
}

TEST(OsThreads, ExitCodesFromReturnAndFromExitThread) {
  void* thread = nullptr;
  // The number 77 travels in the pointer itself, and nothing is dereferenced. The exit code stays
  // readable after both waits, until the handle is closed.
  ASSERT_EQ(QvxCreateThread(&thread, &returnsParameter, reinterpret_cast<void*>(77), 0), 0u);
  EXPECT_EQ(QvxWaitForThread(thread), 0u);
  EXPECT_EQ(QvxWaitForThread(thread), 0u);  // a second wait returns at once
  EXPECT_EQ(QvxGetThreadRC(thread), 77u);
  EXPECT_EQ(QvxCloseHandle(thread), 0u);

  // A local flag is enough here because the thread is waited for before the function ends.
  std::atomic<bool> reached{false};
  ASSERT_EQ(QvxCreateThread(&thread, &exitsEarly, &reached, 64 * 1024), 0u);
  EXPECT_EQ(QvxWaitForThread(thread), 0u);
  EXPECT_EQ(QvxGetThreadRC(thread), 9u);
  EXPECT_FALSE(reached.load());
  EXPECT_EQ(QvxCloseHandle(thread), 0u);

  EXPECT_EQ(QvxCreateThread(&thread, nullptr, nullptr, 0), 87u);
  EXPECT_EQ(QvxGetThreadRC(nullptr), 1u);
}

TEST(OsThreads, RunningThreadHasNoCodeYetAndSurvivesItsHandle) {
  static std::atomic<bool> release{false};  // outlives the detached thread
  void* thread = nullptr;
  ASSERT_EQ(QvxCreateThread(&thread, &waitsForRelease, &release, 0), 0u);
  // 1 is the answer for a thread that is still running, was killed, or has no handle. A thread
  // that itself returns 1 looks the same.
  EXPECT_EQ(QvxGetThreadRC(thread), 1u);
  EXPECT_EQ(QvxCloseHandle(thread), 0u);  // the thread runs on, detached
  // Set only after the handle is closed, so the thread is certainly still running at that moment
  // and may read the flag after this test has ended.
  release = true;
}

TEST(OsThreads, KilledThreadEndsWithoutACode) {
  void* thread = nullptr;
  ASSERT_EQ(QvxCreateThread(&thread, &waitsForever, nullptr, 0), 0u);
  EXPECT_EQ(QvxKillThread(thread), 0u);
  // A killed thread still has to be waited for; only then is it certain to have ended and the code
  // settled.
  EXPECT_EQ(QvxWaitForThread(thread), 0u);
  EXPECT_EQ(QvxGetThreadRC(thread), 1u);
  EXPECT_EQ(QvxCloseHandle(thread), 0u);
}

TEST(OsThreads, IdsOfTheCaller) {
  EXPECT_EQ(QvxGetCurrentProcessID(), static_cast<uint32_t>(getpid()));
  uint32_t mine = QvxGetCurrentThreadID();
  uint32_t other = 0;
  // join() comes before the comparison, so `other` is written by then. The thread is not made by
  // QvxCreateThread, so the id must work for foreign threads too.
  std::thread([&] { other = QvxGetCurrentThreadID(); }).join();
  EXPECT_NE(mine, other);
}

// ---- the named mutex and named pipes ------------------------------------------------

// Named objects of these tests live in a folder of their own.
class OsNamedObjects : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    // The value is copied before setenv, which may invalidate the pointer from getenv. `hadOld_`
    // keeps an unset variable apart from an empty one, so that TearDown restores the right state.
    saved_ = old ? old : "";
    hadOld_ = old != nullptr;
    setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1);
  }
  void TearDown() override {
    if (hadOld_)
      setenv("XDG_RUNTIME_DIR", saved_.c_str(), 1);
    else
      unsetenv("XDG_RUNTIME_DIR");
  }
  // Being a member, the folder exists before SetUp names it and is destroyed only after TearDown
  // has restored the variable.
  qvx::test::ScratchDir dir_;
  std::string saved_;
  bool hadOld_ = false;
};

TEST_F(OsNamedObjects, MutexIsOwnedByOneHolderAtATime) {
  void* first = nullptr;
  void* second = nullptr;
  void* third = nullptr;
  ASSERT_EQ(QvxCreateMutex(&first), 0u);
  // 183 is the Windows code for an object that already exists. The handle it comes with must be
  // closed like any other, although it gives no ownership.
  ASSERT_EQ(QvxCreateMutex(&second), 183u);  // held: a handle, but not owned
  EXPECT_NE(second, nullptr);
  EXPECT_EQ(QvxCloseMutex(second), 0u);
  EXPECT_EQ(QvxCloseMutex(first), 0u);
  // Succeeds with 0 only because the first holder has closed its handle; QvxCloseHandle then
  // releases the mutex just as QvxCloseMutex does.
  ASSERT_EQ(QvxCreateMutex(&third), 0u);
  EXPECT_EQ(QvxCloseHandle(third), 0u);
  EXPECT_EQ(QvxCloseMutex(nullptr), 6u);
}

TEST_F(OsNamedObjects, PipeCarriesAClientsBytesToTheServer) {
  // The process id keeps test processes that run at the same time from sharing a pipe name.
  const std::string name = "\\\\.\\PIPE\\B" + std::to_string(getpid());
  void* pipe = nullptr;
  ASSERT_EQ(QvxCreateNPipe(name.c_str(), &pipe, 4096, 4096), 0u);
  const std::string fifo = qvx::plat::pipePath(name);
  EXPECT_TRUE(std::filesystem::exists(fifo));

  // The client needs its own thread: opening a FIFO for writing blocks until a reader has it open,
  // and the server's connect waits for a client in turn.
  std::thread client([&] {
    ASSERT_EQ(QvxWaitNamedPipe(name.c_str()), 0u);
    int fd = open(fifo.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "QVX1099W", 8), 8);
    close(fd);
  });
  ASSERT_EQ(QvxConnectNamedPipe(&pipe), 0u);
  EXPECT_EQ(QvxConnectNamedPipe(&pipe), 0u);  // connected already: success
  std::string got;
  // Smaller than the 8 bytes sent, so the message needs at least two reads. The loop ends when a
  // read fails or brings nothing, which happens once the client has closed its end.
  char buffer[4];
  uint32_t count = 0;
  while (QvxReadFile(pipe, buffer, sizeof buffer, &count) == 0 && count > 0) got.append(buffer, count);
  client.join();
  EXPECT_EQ(got, "QVX1099W");

  EXPECT_EQ(QvxDisconnectNamedPipe(pipe), 0u);
  // The pipe handle itself is still open, but without a client a read gives 6 instead of waiting.
  EXPECT_EQ(QvxReadFile(pipe, buffer, sizeof buffer, &count), 6u);  // no client now
  EXPECT_EQ(QvxCloseHandle(pipe), 0u);
  // Closing the server's handle also removes the FIFO from the folder, so nothing stays behind
  // under that name.
  EXPECT_FALSE(std::filesystem::exists(fifo));
}

// ---- stand-ins --------------------------------------------------------------------

TEST(OsStandIns, CodePageAndScreen) {
  // These calls give fixed answers: code page 850, a device context that is not null, and 0 for a
  // message sent to no window.
  EXPECT_EQ(QvxQueryCurrentCodePage(), 850u);
  EXPECT_NE(QvxGetDeviceContextHandle(), nullptr);
  EXPECT_EQ(QvxSendMessage(nullptr, 1, 2, 3), 0);
}

}  // namespace
