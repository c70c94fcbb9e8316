// The hand-over as a developer meets it through filterrun, on the
// presentation filter: options the shared block cuts give the same answer
// alone and with the library busy; a target that is the source is refused;
// an unusable temporary folder is named; a caller that dies mid-conversion
// leaves its target as it was and nothing of the hand-over behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "runprogram.h"
#include "workfolder.h"

namespace handover_table_test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kBin = QVX_BIN_DIR;

using qvx::test::Folder;
using qvx::test::Read;
using qvx::test::Write;

// Keeps inputs and outputs in work and points TMPDIR at tmp. With the two apart, a test can tell
// by looking at tmp whether a run left temporary files behind.
class HandOverTable : public ::testing::Test {
 protected:
  // Each test gets a newly built two-slide deck; the assertion stops the test here if the deck
  // cannot be made.
  void SetUp() override {
    Write(work.file("slides.txt"),
          "master: Company\nFirst slide\nIts body\n---\nSecond slide\nMore text\n");
    ASSERT_EQ(Run({kBin + "/mkslides", work.file("slides.txt"), deck}).exit, 0);
  }

  // An empty tmpdir means the fixture's own tmp folder; a test passes another one to see how the
  // filter copes with it.
  qvx::test::ProgramRun Run(const std::vector<std::string>& argv,
                            const std::string& tmpdir = "") {
    return qvx::test::RunProgram(argv, {"TMPDIR=" + (tmpdir.empty() ? tmp.file("") : tmpdir)},
                                 {"TMPDIR"}, work.file(""));
  }

  // filterrun on the presentation filter: `switches`, then the two names
  // and the version, then `options`.
  qvx::test::ProgramRun Filter(const std::vector<std::string>& switches,
                               const std::string& first, const std::string& second,
                               const std::vector<std::string>& options = {},
                               const std::string& tmpdir = "") {
    std::vector<std::string> argv = {kBin + "/filterrun"};
    argv.insert(argv.end(), switches.begin(), switches.end());
    for (const std::string& arg : {std::string("w109f32w.DLL"), first, second, std::string("0A0850")})
      argv.push_back(arg);
    argv.insert(argv.end(), options.begin(), options.end());
    return Run(argv, tmpdir);
  }

  Folder work, tmp;
  // Initialised from work, so it must stay declared after it.
  const std::string deck = work.file("deck.ppt");
};

TEST_F(HandOverTable, LongAndManyOptionsGiveOneAnswerAloneAndBusy) {
  std::vector<std::string> many;
  for (int i = 1; i <= 25; ++i) many.push_back("/Z" + std::to_string(i));
  const std::vector<std::pair<const char*, std::vector<std::string>>> cases = {
      {"a 298-character option", {"/" + std::string(297, 'x')}},
      {"25 options", many},
  };
  for (const auto& [what, options] : cases) {
    SCOPED_TRACE(what);
    qvx::test::ProgramRun alone = Filter({}, deck, work.file("alone.icf"), options);
    EXPECT_EQ(alone.out, "whole: 0\n") << alone.err;
    qvx::test::ProgramRun busy = Filter({"--twice"}, deck, work.file("busy.icf"), options);
    EXPECT_EQ(busy.out, "first: 0\nsecond: 0\n") << busy.err;
    // Without this check the busy case could pass although the conversions had run one after the
    // other.
    EXPECT_EQ(busy.err.find("ran after it"), std::string::npos);
    const std::string text = Read(work.file("alone.icf"));
    // Shows that the deck's text arrived, so the equality checks below compare real output.
    EXPECT_NE(text.find("Second slide"), std::string::npos) << text;
    EXPECT_EQ(Read(work.file("busy.icf")), text);
    EXPECT_EQ(Read(work.file("busy.icf.twice")), text);
    EXPECT_EQ(tmp.names(), std::vector<std::string>{});
  }
}

TEST_F(HandOverTable, ATargetThatIsTheSourceIsRefusedAndTheSourceKept) {
  const std::string before = Read(deck);
  fs::create_symlink(deck, work.file("link.ppt"));
  // One file under three names: its own path, a symbolic link to it, and a path with an extra
  // "./". Comparing the names as text would catch only the first.
  for (const std::string& target : {deck, work.file("link.ppt"), work.file("./deck.ppt")}) {
    SCOPED_TRACE(target);
    qvx::test::ProgramRun run = Filter({}, deck, target);
    EXPECT_EQ(run.exit, 1);
    EXPECT_EQ(run.out, "whole: 3\n");
    EXPECT_NE(run.err.find("QVX7093E"), std::string::npos) << run.err;
    EXPECT_EQ(Read(deck), before);
    // The link must still be a link, not a regular file written in its place.
    EXPECT_TRUE(fs::is_symlink(work.file("link.ppt")));
  }
}

TEST_F(HandOverTable, AnUnusableTemporaryFolderIsNamed) {
  Write(work.file("plain"), "a file, not a folder");
  // One folder does not exist and the other is a regular file, so neither can hold temporary
  // files.
  for (const std::string& folder : {work.file("missing"), work.file("plain")}) {
    SCOPED_TRACE(folder);
    qvx::test::ProgramRun run = Filter({"--twice"}, deck, work.file("out.icf"), {}, folder);
    // The first conversion succeeds even with this folder; only the second, started while the
    // library is busy, fails.
    EXPECT_EQ(run.out, "first: 0\nsecond: 16\n") << run.err;
    const size_t at = run.err.find("QVX7092E");
    ASSERT_NE(at, std::string::npos) << run.err;
    // The search starts at the message number, so the folder has to be named in or after that
    // message, not merely somewhere earlier in the output.
    EXPECT_NE(run.err.find(folder, at), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("QVX7090"), std::string::npos) << run.err;
  }
}

// ---- a caller that dies ----------------------------------------------------------

// The state letter and parent of a process; 0 when it is gone.
char StateOf(pid_t pid, pid_t* parent = nullptr) {
  std::string text;
  try {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::exception&) {
    return 0;  // the process went between the open and the read
  }
  // The line reads "pid (name) state parent ...", and the name may itself contain parentheses or
  // spaces, so the last ')' is the one to count from. In "12 (a) b) S 7" the state S stands two
  // characters after it and the parent 7 four. An unreadable file gives an empty text and so the
  // answer 0.
  size_t close = text.rfind(')');
  if (close == std::string::npos || close + 2 >= text.size()) return 0;
  if (parent) *parent = std::atoi(text.c_str() + close + 4);
  return text[close + 2];
}

// Looks through the process folders in /proc and returns the first process whose parent matches,
// or -1. Entries with anything but digits in their name are not processes and are skipped.
pid_t ChildOf(pid_t parent) {
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    pid_t pid = std::atoi(name.c_str()), up = 0;
    if (StateOf(pid, &up) != 0 && up == parent) return pid;
  }
  return -1;
}

// Polls every 10 ms until test holds or the limit has passed. The test runs at least once, and its
// side effects are kept, which the hand-over test uses to collect the helper's id and the block.
template <typename Test>
bool Within(std::chrono::milliseconds limit, Test test) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (!test()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

// Reads a text field of fixed size: it ends at the first zero byte or after size characters,
// whichever comes first. A block too short to hold the field gives an empty text instead of a read
// past its end.
std::string TextAt(const std::string& block, size_t offset, size_t size) {
  if (block.size() < offset + size) return {};
  return std::string(block.c_str() + offset, ::strnlen(block.c_str() + offset, size));
}

TEST_F(HandOverTable, ACallerThatDiesLeavesTheTargetAndNothingOfTheHandOver) {
  // Enough slides that the helper is still at work when its caller goes.
  std::string slides;
  const std::string body = "A line of the body\nAnother line of it\nAnd a third one\n";
  for (int n = 1; n <= 10000; ++n) slides += "Slide " + std::to_string(n) + "\n" + body + "---\n";
  Write(work.file("many.txt"), slides);
  const std::string many = work.file("many.ppt");
  ASSERT_EQ(Run({kBin + "/mkslides", work.file("many.txt"), many}).exit, 0);
  Write(work.file("out"), "the old intermediate file");
  // The caller's own output goes to a folder apart from tmp, which must be empty at the end.
  Folder logs;
  pid_t caller = qvx::test::StartProgram({kBin + "/filterrun", "--twice", "w109f32w.DLL", many,
                                          work.file("out"), "0A0850"},
                                         {"TMPDIR=" + tmp.file("")}, {"TMPDIR"}, logs.file(""));
  ASSERT_GT(caller, 0);
  pid_t helper = -1;
  std::string block;
  // Ready means that the helper exists, the shared block holds an event name, and out.twice no
  // longer has its old text, so the helper has begun to change the target. The block is read now
  // because its file should be gone once the caller has died.
  ASSERT_TRUE(Within(10s, [&] {
    helper = ChildOf(caller);
    for (const std::string& name : tmp.names())
      if (name.size() > 4 && name.substr(name.size() - 4) == ".tmp") block = Read(tmp.file(name));
    return helper > 0 && !TextAt(block, 10546, 50).empty() && fs::exists(work.file("out.twice")) &&
           Read(work.file("out.twice")) != "the old intermediate file";
  })) << "no helper at work";
  // Two neighbouring fields of 50 characters each, the second starting where the first ends. The
  // names are kept for the check after the kill.
  const std::vector<std::string> events = {TextAt(block, 10496, 50), TextAt(block, 10546, 50)};
  ::kill(caller, SIGKILL);
  int status = 0;
  ::waitpid(caller, &status, 0);

  // 'Z' counts as ended: the process has finished and only waits for its new parent to collect it.
  EXPECT_TRUE(Within(5s, [&] {
    char state = StateOf(helper);
    return state == 0 || state == 'Z';
  })) << "the helper works on";
  // The text that RunTwice copied from out before the conversions began; the helper's partial
  // output must not remain.
  EXPECT_EQ(Read(work.file("out.twice")), "the old intermediate file");
  EXPECT_EQ(tmp.names(), std::vector<std::string>{});
  for (const std::string& name : events) {
    SCOPED_TRACE(name);
    // An empty name would make the next check look for a file that never exists and pass without
    // proving anything.
    EXPECT_FALSE(name.empty());
    // On Linux a named semaphore appears as a file with the prefix "sem." in /dev/shm, so a
    // leftover one would be visible here.
    EXPECT_FALSE(fs::exists("/dev/shm/sem." + name));
  }
}

}  // namespace handover_table_test
