// The purge list: what a conversion leaves open is closed, its temporary
// files are deleted, however many there are.
#include <gtest/gtest.h>

#include "filter_test_support.h"
#include "qvx/filt/kernel.h"
#include "qvx/filt/oslayer.h"
#include "qvx/filt/services.h"
#include "qvx/filt/settings.h"

namespace qvx::filt {
namespace {

using test::RunConversion;
using test::TempDir;

TEST(PurgeList, TemporaryFilesNeverClosedAreRemovedAtTheEnd) {
  for (int count : {1, 150}) {
    SCOPED_TRACE(count);
    TempDir dir;
    int before = test::OpenDescriptors();
    ASSERT_EQ(RunConversion([&](int, char**) {
                for (int i = 0; i < count; ++i) {
                  int32_t file = J7Jopen(dir.file("t" + std::to_string(i)), 2, 3);
                  EXPECT_NE(file, -1);
                  J7Jwrite(file, "x", 1);
                }
                // An ordinary file is closed but kept.
                J7Jopen(dir.file("keep"), 2, 0);
                return 0;
              }),
              0);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"keep"});
    EXPECT_EQ(test::OpenDescriptors(), before);
  }
}

TEST(PurgeList, ClosedTemporaryFilesAreStillRemovedAndUnlinkedOnesForgotten) {
  TempDir dir;
  std::string closed = dir.file("closed.tmp");
  std::string unlinked = dir.file("unlinked.tmp");
  ASSERT_EQ(RunConversion([&](int, char**) {
              J7Jclose(J7Jopen(closed, 2, 3));
              J7Jclose(J7Jopen(unlinked, 3, 3));
              J7Junlink(unlinked);
              // Made again under the same name, but not as a temporary file.
              J7Jclose(J7Jopen(unlinked, 2, 0));
              return 0;
            }),
            0);
  EXPECT_EQ(dir.names(), std::vector<std::string>{"unlinked.tmp"});
}

// A failed conversion removes the temporary files it made, by name, and no
// other file of their folder that looks like one.
TEST(PurgeList, AFailedConversionRemovesItsOwnTemporaryFilesOnly) {
  TempDir dir;
  std::string foreign = dir.file("WW000000.TMP");
  test::writeFile(foreign, "another build's");
  std::string made;
  EXPECT_EQ(RunConversion([&](int, char**) {
              EXPECT_EQ(gen_fnam(dir.file("q3q99int.tmp"), made), 0);
              int32_t file = J7Jopen(made, 3, 3);
              J7Jwrite(file, "spill", 5);
              err_exit(J7J_ERR_SEEK);
              return 0;
            }),
            J7J_ERR_SEEK);
  EXPECT_NE(made, foreign);
  EXPECT_EQ(dir.names(), std::vector<std::string>{"WW000000.TMP"});
}

TEST(PurgeList, TheIntermediateFileIsNotPurged) {
  TempDir dir;
  std::string icf = dir.file("stream.icf");
  test::Call call;
  call.direction = Direction::From;
  call.first = dir.file("source");
  call.second = icf;
  ASSERT_EQ(RunConversion(
                [&](int, char**) {
                  Settings().intermediateName = icf;
                  J7Jopen(icf, 2, 3);
                  return 0;
                },
                call),
            0);
  EXPECT_TRUE(test::fileExists(icf));
}

}  // namespace
}  // namespace qvx::filt
