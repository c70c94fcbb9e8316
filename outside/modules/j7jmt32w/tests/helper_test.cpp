// The helper program on its own: a caller that goes without a word (here a
// forked copy of the test that starts the helper and exits) leaves no
// helper running.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "qvx/handover/events.h"
#include "qvx/handover/mapping.h"
#include "qvx/handover/sharedblock.h"
#include "qvx/handover/uniquename.h"

extern char** environ;

namespace qvx::handover {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// What the caller leaves behind for the test to see and remove.
struct Left {
  pid_t helper = -1;
  char base[16] = {};
  char primary[64] = {};
  char subordinate[64] = {};
};

// The caller's part, in the forked process: a block start of the test
// filter, the helper started and attached, then an exit without clean-up.
[[noreturn]] void RunCaller(int report, const std::string& output) {
  Left left;
  Mapping mapping;
  NamedEvent primary, subordinate;
  if (!mapping.create() || !primary.create(MakeUniqueText() + ":P") ||
      !subordinate.create(MakeUniqueText() + ":S"))
    ::_exit(1);
  SharedBlock block(mapping.base());
  block.put(kStructVersion, 1);
  block.put(kMode, kToStart);
  block.putText(kSourceName, kNameSize, "stream.icf");
  block.putText(kTargetName, kNameSize, output);
  block.putText(kPrimaryEventName, kEventNameSize, primary.name());
  block.putText(kSubordinateEventName, kEventNameSize, subordinate.name());
  block.store(kResult, kNotAttached);
  std::string helper = std::string(QVX_BIN_DIR) + "/j7jmt32w";
  std::string library = std::string(QVX_BIN_DIR) + "/j7jtestt.so";
  std::string base = mapping.baseName();
  char* argv[] = {helper.data(), library.data(), base.data(), nullptr};
  if (::posix_spawn(&left.helper, helper.c_str(), nullptr, nullptr, argv, environ) != 0)
    ::_exit(1);
  for (int i = 0; i < 1000 && block.load(kResult) == kNotAttached; ++i)
    std::this_thread::sleep_for(10ms);
  snprintf(left.base, sizeof left.base, "%s", base.c_str());
  snprintf(left.primary, sizeof left.primary, "%s", primary.name().c_str());
  snprintf(left.subordinate, sizeof left.subordinate, "%s", subordinate.name().c_str());
  if (::write(report, &left, sizeof left) != sizeof left) ::_exit(1);
  ::_exit(block.load(kResult) == kNotAttached ? 1 : 0);
}

bool Running(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string pidText, name, state;
  return stat >> pidText >> name >> state && state != "Z";
}

TEST(Helper, EndsWhenItsCallerIsGone) {
  const fs::path folder = fs::temp_directory_path() / ("helper-" + MakeUniqueText());
  fs::create_directories(folder);
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  pid_t caller = ::fork();
  ASSERT_GE(caller, 0);
  if (caller == 0) {
    ::setenv("TMPDIR", folder.c_str(), 1);
    RunCaller(pipeEnds[1], (folder / "out").string());
  }
  ::close(pipeEnds[1]);
  Left left;
  ASSERT_EQ(::read(pipeEnds[0], &left, sizeof left), static_cast<ssize_t>(sizeof left));
  ::close(pipeEnds[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(caller, &status, 0), caller);
  EXPECT_EQ(WEXITSTATUS(status), 0);  // the helper had attached

  // The helper finds its caller gone and ends (the test's time-out guards).
  while (Running(left.helper)) std::this_thread::sleep_for(20ms);

  // What a caller that went without a word leaves is its own to clean.
  ::sem_unlink(SemaphoreName(left.primary).c_str());
  ::sem_unlink(SemaphoreName(left.subordinate).c_str());
  fs::remove_all(folder);
}

}  // namespace
}  // namespace qvx::handover
