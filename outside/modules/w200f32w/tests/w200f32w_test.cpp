// The pass-through read filter, loaded by name as the build loads it.
#include <gtest/gtest.h>

#include <string>

#include "qvx/export.h"
#include "qvx/module.h"
#include "tempdir.h"

namespace {

typedef int32_t (*StatusFn)(int32_t);
typedef int32_t (*ConvertFn)(const char*, const char*, const char*, const char* const*, StatusFn);

int polls = 0;
int cancelAt = -1;
// Compares the count before this call, so polls number from 0: cancelAt = 1 lets the first pass
// and answers -1 to the second. The count starts at 0 and rises, so -1 matches no call and the
// copy runs through.
int32_t status(int32_t) { return polls++ == cancelAt ? -1 : 0; }

class PassThrough : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    module_ = qvx::plat::loadModule(qvx::plat::modulePath(QVX_BIN_DIR, "W200F32W.DLL"), &error);
    ASSERT_NE(module_, nullptr) << error;
    from_ = reinterpret_cast<ConvertFn>(qvx::plat::moduleEntry(module_, "J7Jfrom"));
    ASSERT_NE(from_, nullptr);
  }
  static void TearDownTestSuite() { qvx::plat::freeModule(module_); }
  // The counters are globals shared by the tests, so without this one test's count or cancellation
  // would carry into the next.
  void SetUp() override {
    polls = 0;
    cancelAt = -1;
  }
  int32_t from(const std::string& source, const std::string& icf) {
    const char* options[] = {"/GVRH", "E=/nowhere/", nullptr};
    return from_(source.c_str(), icf.c_str(), "0", options, status);
  }
  static std::string read(const std::string& path) {
    std::string text;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
      char buffer[4096];
      size_t n;
      while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
      std::fclose(f);
    }
    return text;
  }

  qvx::test::TempDir dir;
  static inline void* module_ = nullptr;
  static inline ConvertFn from_ = nullptr;
};

TEST_F(PassThrough, CopiesTheDocumentByteForByteAskingTheCallback) {
  // The literal is split because the D after \x1D would be read as another hex digit. The explicit
  // length keeps the bytes after the embedded NUL and takes in the literal's own terminator as
  // byte 15.
  std::string bytes("\x1B\x1D" "DID1\x1E\0\xFF text", 15);
  bytes += std::string(200000, 'x');  // several blocks
  std::string source = dir.write("doc.icf", bytes);
  EXPECT_EQ(from(source, dir.str() + "/out.icf"), 0);
  EXPECT_EQ(read(dir.str() + "/out.icf"), bytes);
  EXPECT_GE(polls, 2);
}

TEST_F(PassThrough, AnswersTheFilterResults) {
  std::string source = dir.write("doc.icf", std::string(200000, 'y'));
  EXPECT_EQ(from(dir.str() + "/missing.icf", dir.str() + "/a.icf"), 1);
  EXPECT_EQ(from(source, dir.str() + "/no/such/folder/a.icf"), 3);
  // Neither failed call above reaches the polling loop, so polls is still 0. Poll 0 passes, one
  // block is written, and poll 1 cancels.
  cancelAt = 1;
  EXPECT_EQ(from(source, dir.str() + "/b.icf"), 13);
}

}  // namespace
