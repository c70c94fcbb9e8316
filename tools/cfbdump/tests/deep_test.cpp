// cfbdump on storages nested 60,000 deep: it walks them with a stack of its
// own, reports the depth, stays within a modest memory and leaves no
// temporary file.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "runprogram.h"

namespace {

namespace fs = std::filesystem;

// Has a Python script write a compound document with 60,000 nested storages, runs cfbdump on it in
// a directory of its own and checks exit status, output, peak memory and leftover files. The
// program is started without waiting, so that wait4 can deliver the resource usage of just that
// process.
const std::string kBin = QVX_BIN_DIR;
// 262,144 KB, the unit in which Linux gives ru_maxrss.
constexpr long kMemoryLimitKb = 256 * 1024;

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(CfbDump, StoragesNested60000DeepAreWalkedWithinAModestMemory) {
  // The process number keeps test runs at the same time apart.
  const fs::path root = fs::temp_directory_path() / ("cfbdump-deep-" + std::to_string(::getpid()));
  fs::create_directories(root / "tmp");
  const std::string file = (root / "deep.cfb").string();
  qvx::test::ProgramRun made = qvx::test::RunProgram(
      {"/usr/bin/python3", QVX_SOURCE_DIR "/tools/cfbdump/tests/deepcfb.py", "60000", file}, {},
      {}, root.string());
  ASSERT_EQ(made.exit, 0) << made.err;

  pid_t pid = qvx::test::StartProgram({kBin + "/cfbdump", file},
                                      {"TMPDIR=" + (root / "tmp").string()}, {"TMPDIR"},
                                      root.string());
  ASSERT_GT(pid, 0);
  int status = 0;
  rusage usage {};
  // The output files are read only after this wait, when the program has finished writing.
  ASSERT_EQ(::wait4(pid, &status, 0, &usage), pid);
  const std::string out = Read((root / "out.txt").string());
  const std::string err = Read((root / "err.txt").string());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << err;
  EXPECT_LT(usage.ru_maxrss, kMemoryLimitKb);  // peak resident KB of the run
  // The line breaks on both sides make this match a whole line, so a longer path ending in S does
  // not pass.
  EXPECT_NE(out.find("\nstorage S\n"), std::string::npos);
  EXPECT_NE(out.find("\ndepth 60000\n"), std::string::npos) << out.substr(out.size() - 200);
  // Depths 0 to 999 are listed, which leaves 60,000 - 1,000 = 59,000.
  EXPECT_NE(err.find("59000 entries lie deeper than 1000 storages"), std::string::npos) << err;
  EXPECT_TRUE(fs::is_empty(root / "tmp"));
  fs::remove_all(root);
}

}  // namespace
