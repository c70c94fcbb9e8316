// The named mutex between processes.
#include "qvx/namedmutex.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "qvx/runtimedir.h"

namespace {

// Checks that a named mutex shuts out a second object in the same process and one in a forked
// child, and that its file stays directly in the runtime folder. The process id in the name keeps
// parallel runs apart.
TEST(NamedMutex, ExcludesOtherHoldersUntilUnlocked) {
  const std::string name = "/SEM32/QVXTEST" + std::to_string(getpid());
  qvx::plat::NamedMutex first(name), second(name);
  EXPECT_EQ(first.path(), second.path());
  EXPECT_EQ(first.path().find('/', qvx::plat::runtimeFolder().size() + 1), std::string::npos);

  ASSERT_EQ(first.lock(), 0);
  // 32 is the Windows code for a sharing violation.
  EXPECT_EQ(second.tryLock(), 32);

  // Another process sees it held, too.
  pid_t child = fork();
  if (child == 0) {
    qvx::plat::NamedMutex other(name);
    // _exit hands the code to the parent without running the test program's own exit work in the
    // child.
    _exit(other.tryLock());
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(WEXITSTATUS(status), 32);

  EXPECT_EQ(first.unlock(), 0);
  EXPECT_EQ(second.tryLock(), 0);
  EXPECT_EQ(second.unlock(), 0);
  unlink(first.path().c_str());
}

TEST(RuntimeNames, ObjectAndPipeNamesStayInTheFolder) {
  const std::string folder = qvx::plat::runtimeFolder();
  EXPECT_EQ(qvx::plat::runtimeObjectPath("/SEM32/QUARNW32", ".lock"),
            folder + "/qvx-_SEM32_QUARNW32.lock");
  EXPECT_EQ(qvx::plat::pipePath("\\\\.\\PIPE\\B1234"), folder + "/qvx-pipe-B1234");
  EXPECT_EQ(qvx::plat::pipePath("x/../.."), folder + "/qvx-pipe-_..");
}

}  // namespace
