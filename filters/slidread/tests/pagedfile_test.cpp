// The paged file layer: bytes through one page in memory, its refusals, and
// no handle held between calls.
#include <gtest/gtest.h>

#include "qvx/filt/oslayer.h"
#include "qvx/slid/pagedfile.h"
#include "slidtest.h"

namespace qvx::slid {
namespace {

using filt::test::TempDir;
using namespace test;

// Open and close through the OS layer, counting the handles held.
int heldHandles = 0;
int32_t countedOpen(const char* name, int mode, int) {
  int32_t handle = filt::bf_open(name, mode);
  if (handle != -1) ++heldHandles;
  return handle;
}
int32_t countedClose(int32_t handle) {
  --heldHandles;
  return filt::J7Jclose(handle);
}

class PagedFile : public ::testing::Test {
 protected:
  // Runs `body` with the error callback recording.
  void run(const std::function<void()>& body) {
    RunInConversion(dir, [&] {
      PagedFileInit(4, RecordCode);
      body();
      PagedFileCloseAll();
    });
  }
  TempDir dir;
};

TEST_F(PagedFile, FiveThousandBytesThroughTwoKilobytePagesReadBackEqual) {
  const std::string bytes = SeededBytes(5000, 11);
  std::string path = dir.file("paged.bin");
  std::string back, again;
  PagedFileOps ops;
  ops.open = countedOpen;
  ops.close = countedClose;
  heldHandles = 0;
  run([&] {
    // The layer keeps its own copy of the name: the caller's goes away.
    std::string name = path;
    int32_t n = PagedFileOpen(name.c_str(), 2048, kPagedCreate, &ops);
    name.assign(name.size(), 'x');
    ASSERT_GE(n, 0);
    for (size_t at = 0; at < bytes.size(); at += 700) {
      int32_t piece = static_cast<int32_t>(std::min<size_t>(700, bytes.size() - at));
      EXPECT_EQ(PagedFileWrite(n, bytes.data() + at, piece), piece);
      EXPECT_EQ(heldHandles, 0);
    }
    EXPECT_EQ(PagedFileSize(n), 5000);
    EXPECT_EQ(PagedFileSeek(n, 0), 0);
    back.resize(5000);
    EXPECT_EQ(PagedFileRead(n, back.data(), 5000), 5000);
    EXPECT_EQ(PagedFileTell(n), 5000);
    EXPECT_EQ(PagedFileClose(n), 0);
    EXPECT_EQ(heldHandles, 0);
    // Read again from the file itself, a page that starts mid-file first.
    n = PagedFileOpen(path.c_str(), 2048, kPagedReadOnly, &ops);
    again.resize(5000);
    PagedFileLoad(n, 1000);
    EXPECT_EQ(PagedFileSeek(n, 2500), 2500);
    EXPECT_EQ(PagedFileRead(n, again.data() + 2500, 2500), 2500);
    PagedFileSeek(n, 0);
    EXPECT_EQ(PagedFileRead(n, again.data(), 2500), 2500);
    PagedFileClose(n);
  });
  EXPECT_TRUE(back == bytes);
  EXPECT_TRUE(again == bytes);
  EXPECT_EQ(filt::test::readFile(path).size(), 5000u);
  EXPECT_TRUE(Reported().empty());
}

TEST_F(PagedFile, RefusalsGive5) {
  std::string path = dir.file("paged.bin");
  filt::test::writeFile(path, SeededBytes(3000, 12));
  run([&] {
    int32_t n = PagedFileOpen(path.c_str(), 2048, kPagedReadOnly);
    EXPECT_EQ(PagedFileSeek(n, 3000), 3000);  // exactly the size
    EXPECT_TRUE(Reported().empty());
    EXPECT_EQ(PagedFileSeek(n, 3001), -1);
    char byte = 'q';
    EXPECT_EQ(PagedFileWrite(n, &byte, 1), -1);  // read only
    PagedFileSeek(n, 2999);
    char two[2];
    EXPECT_EQ(PagedFileRead(n, two, 2), -1);  // past the size
    EXPECT_EQ(PagedFileOpen(dir.file("missing.bin").c_str(), 2048, kPagedReadOnly), -1);
    EXPECT_EQ(PagedFileOpen(path.c_str(), 2048, 4), -1);  // no such type
    for (int i = 0; i < 3; ++i) EXPECT_GE(PagedFileOpen(path.c_str(), 512, kPagedReadOnly), 0);
    EXPECT_EQ(PagedFileOpen(path.c_str(), 512, kPagedReadOnly), -1);  // all four in use
  });
  EXPECT_EQ(Reported(), std::vector<int32_t>(6, 5));
  EXPECT_EQ(filt::test::readFile(path), SeededBytes(3000, 12));
}

TEST_F(PagedFile, WithoutACallbackFailuresAnswerMinusOneSilently) {
  RunInConversion(dir, [&] {
    PagedFileInit(1, nullptr);
    EXPECT_EQ(PagedFileOpen(dir.file("missing.bin").c_str(), 2048, kPagedReadOnly), -1);
    EXPECT_EQ(PagedFileSeek(0, 0), -1);
  });
  EXPECT_TRUE(Reported().empty());
}

}  // namespace
}  // namespace qvx::slid
