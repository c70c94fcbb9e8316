// Windows error numbers mapped from errno.
#include "qvx/winerr.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(WinError, ErrnoMapsToTheNumbersCallersTest) {
  const struct {
    int err;
    int win;
  } cases[] = {
      {0, 0},       {ENOENT, 2},  {ENOTDIR, 3}, {EACCES, 5}, {EPERM, 5},    {EROFS, 5},
      {ENOMEM, 8},  {EBUSY, 32},  {EAGAIN, 32}, {EEXIST, 80}, {ENOSPC, 112}, {EDQUOT, 112},
      {EXDEV, 31},  {EIO, 31},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(qvx::plat::winErrorFromErrno(c.err), c.win) << "errno " << c.err;
  }
  errno = ENOSPC;
  EXPECT_EQ(qvx::plat::lastWinError(), 112);
}

}  // namespace
