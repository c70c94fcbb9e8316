// bookbuild used carelessly or with intent: book paths that name its own inputs or no file,
// pictures that claim to be huge, over-long folders, cut-off documents, signals and a
// file-size limit. Every row runs in scratch folders of its own and checks the message,
// the exit code, that no input and no old book changed, and that nothing is left behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "claimingpictures.h"
#include "tempdir.h"

extern char** environ;

#ifndef __has_feature
#define __has_feature(x) 0
#endif
#if defined(__SANITIZE_ADDRESS__) || __has_feature(address_sanitizer)
constexpr bool kUnderAddressSanitizer = true;
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

void writeAll(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// What a child run of bookbuild gave back.
struct ChildRun {
  int exit = -1;    // -1 when it did not exit
  int signal = 0;   // the signal that ended it
  std::string out, err;
};

// How a row runs the program: limits set in the child, and a signal sent
// at a point of its run.
struct Launch {
  std::optional<rlim_t> addressSpace, fileSize;
  int signal = 0;               // 0: none
  bool signalBeforeStart = false;  // sent while it is blocked: it arrives as bookbuild starts
  std::string signalAtLine;     // sent when stdout shows this text
};

// Runs argv with env in a child, reading its standard output as it comes.
ChildRun runChild(const std::vector<std::string>& argv, const std::vector<std::string>& env,
             const Launch& launch, const fs::path& errFile) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return {};
  std::vector<std::string> args = argv, envs = env;
  std::vector<char*> av, ev;
  for (std::string& a : args) av.push_back(a.data());
  for (std::string& e : envs) ev.push_back(e.data());
  av.push_back(nullptr);
  ev.push_back(nullptr);
  sigset_t blocked, previous;
  sigemptyset(&blocked);
  if (launch.signalBeforeStart) sigaddset(&blocked, launch.signal);
  sigprocmask(SIG_BLOCK, &blocked, &previous);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(pipeFds[1], STDOUT_FILENO);
    int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(err, STDERR_FILENO);
    ::close(pipeFds[0]);
    if (launch.addressSpace) {
      rlimit limit{*launch.addressSpace, *launch.addressSpace};
      ::setrlimit(RLIMIT_AS, &limit);
    }
    if (launch.fileSize) {
      rlimit limit{*launch.fileSize, *launch.fileSize};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ::execve(av[0], av.data(), ev.data());
    ::_exit(127);
  }
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  ::close(pipeFds[1]);
  ChildRun run;
  if (launch.signalBeforeStart) ::kill(pid, launch.signal);
  bool sent = launch.signalBeforeStart;
  char chunk[4096];
  for (ssize_t got; (got = ::read(pipeFds[0], chunk, sizeof chunk)) != 0;) {
    if (got < 0) {
      if (errno == EINTR) continue;
      break;
    }
    run.out.append(chunk, static_cast<size_t>(got));
    if (!sent && launch.signal != 0 && run.out.find(launch.signalAtLine) != std::string::npos) {
      ::kill(pid, launch.signal);
      sent = true;
    }
  }
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFEXITED(status)) run.exit = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  run.err = readAll(errFile);
  return run;
}

// Every regular file under a folder, with its bytes (links not followed).
std::map<std::string, std::string> filesUnder(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_symlink() || !entry.is_regular_file()) continue;
    files[fs::relative(entry.path(), folder).string()] = readAll(entry.path());
  }
  return files;
}

// Every name under a folder.
std::set<std::string> namesUnder(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    names.insert(fs::relative(entry.path(), folder).string());
  return names;
}

const char kLemmas[] =
    "run\tverb\truns\tran\trunning\n"
    "book\tnoun\tbooks\n"
    "build\tverb\tbuilds\tbuilt\tbuilding\n";

constexpr char kOldBook[] = "the old book, which no failed build may touch";

// One row's folders: an install folder of links to the built programs and
// a dictionary of its own, the inputs (document, rules, notebook, settings)
// in "inputs", the settings in "store", the book folder with an old book, and a work folder.
class HostileBuild : public ::testing::Test {
 protected:
  void SetUp() override {
    root = dir.path();
    for (const char* sub : {"install", "inputs", "store", "books", "work", "home", "logs"})
      fs::create_directories(root / sub);
    for (const auto& entry : fs::directory_iterator(bin)) {
      if (entry.path().extension() == ".DIC") continue;
      fs::create_symlink(entry.path(), root / "install" / entry.path().filename());
    }
    writeAll(root / "logs/en.txt", kLemmas);
    ChildRun dictc = runChild({(bin / "dictc").string(), (root / "logs/en.txt").string(),
                          (root / "install/US.DIC").string()},
                         environment(), {}, root / "logs/dictc.err");
    ASSERT_EQ(dictc.exit, 0) << dictc.err;
    fs::copy_file(bin / "sample.icf", root / "inputs/sample.icf");
    fs::copy_file(bin / "sample.rul", root / "inputs/sample.rul");
    settings("");
    notebook("sample.icf", (root / "books/sample.boo").string());
    writeAll(root / "books/sample.boo", kOldBook);
  }

  // The default settings with the row's folders, and `extra` lines.
  void settings(const std::string& extra) {
    writeAll(root / "store/quarn7-defaults.ini",
             readAll(bin / "quarn7-defaults.ini") + "DocumentDir=" + (root / "inputs").string() +
                 "/\nRuleDir=" + (root / "inputs").string() + "/\nBookDir=" +
                 (root / "books").string() + "/\nWorkDir=" + (root / "work").string() + "/\n" +
                 extra);
  }

  void notebook(const std::string& document, const std::string& book) {
    writeAll(root / "inputs/notebook.txt",
             "<NotebookFile>\n<Document Name = " + document +
                 ">\n<Rules File Name = sample.rul>\n<Book File Name = " + book +
                 ">\n<Title Page = Title Page>\n<Book Title = A Book>\n"
                 "<Language = U.S. English>\n<Codepage = 850>\n<Include Graphics? = Yes>\n"
                 "<Start Skim ? = No>\n<Debug Mode = No>\n");
  }

  // A stream document of one paragraph and one picture, made with mkicf.
  void pictureDocument(const std::string& file, const std::string& bytes, int type) {
    writeAll(root / "inputs" / file, bytes);
    writeAll(root / "logs/picture-icf.txt",
             "document 200\nstyle \"Normal\"\npara \"Normal\" A book with one picture.\n"
             "picture \"" + (root / "inputs" / file).string() + "\" " + std::to_string(type) +
                 "\npara \"Normal\" The text after it.\n");
    ChildRun mkicf = runChild({(bin / "mkicf").string(), (root / "logs/picture-icf.txt").string(),
                          (root / "inputs/picture.icf").string()},
                         environment(), {}, root / "logs/mkicf.err");
    ASSERT_EQ(mkicf.exit, 0) << mkicf.err;
    notebook("picture.icf", (root / "books/sample.boo").string());
  }

  std::vector<std::string> environment() const {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry = *e;
      if (entry.rfind("QUARN7", 0) == 0 || entry.rfind("HOME=", 0) == 0 ||
          entry.rfind("XDG_RUNTIME_DIR=", 0) == 0 || entry.rfind("TMPDIR=", 0) == 0)
        continue;
      env.push_back(entry);
    }
    env.push_back("QUARN7BIN=" + (root / "install").string() + "/");
    env.push_back("HOME=" + (root / "home").string());
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    return env;
  }

  // Runs bookbuild on the row's notebook and checks what every row must:
  // no input changed, the old book kept unless the build succeeded, and
  // nothing left in the work, book and input folders but what was there.
  ChildRun build(const Launch& launch = {}) {
    const auto inputsBefore = filesUnder(root / "inputs");
    const std::string settingsBefore = readAll(root / "store/quarn7-defaults.ini");
    const auto booksBefore = namesUnder(root / "books");
    std::vector<std::string> argv = asUser;
    for (const std::string& arg : {(bin / "bookbuild").string(), std::string("--settings"),
                                   (root / "store").string(), (root / "inputs/notebook.txt").string()})
      argv.push_back(arg);
    ChildRun run = runChild(argv, environment(), launch, root / "logs/bookbuild.err");
    EXPECT_EQ(filesUnder(root / "inputs"), inputsBefore) << "an input changed";
    EXPECT_EQ(readAll(root / "store/quarn7-defaults.ini"), settingsBefore) << "the settings changed";
    EXPECT_TRUE(fs::is_empty(root / "work")) << "left in the work folder";
    EXPECT_EQ(namesUnder(root / "books"), booksBefore) << "left in the book folder";
    if (run.exit != 0 && fs::is_regular_file(root / "books/sample.boo")) {
      EXPECT_EQ(readAll(root / "books/sample.boo"), kOldBook) << "the old book changed";
    }
    return run;
  }

  qvx::test::TempDir dir;
  fs::path root;
  const fs::path bin = QVX_BIN_DIR;
  std::vector<std::string> asUser;    // what runs bookbuild as another user
  std::vector<std::string> extraEnv;  // added to the environment of every run
};

std::string trace(const ChildRun& run) { return "stdout:\n" + run.out + "stderr:\n" + run.err; }

// A book path that names an input of the build, directly or through a link.
TEST_F(HostileBuild, BookPathNamingAnInputIsRefused) {
  fs::create_symlink(root / "inputs/sample.icf", root / "books/link.boo");
  const struct {
    std::string book, what;
  } rows[] = {{(root / "inputs/sample.icf").string(), "document"},
              {(root / "inputs/sample.rul").string(), "rules file"},
              {(root / "inputs/notebook.txt").string(), "notebook"},
              {(root / "store/quarn7-defaults.ini").string(), "settings file"},
              {(root / "books/link.boo").string(), "document"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.book);
    notebook("sample.icf", row.book);
    ChildRun run = build();
    EXPECT_EQ(run.exit, 1) << trace(run);
    EXPECT_NE(run.err.find("QVX1216E"), std::string::npos) << trace(run);
    EXPECT_NE(run.err.find("the " + row.what + " of this build"), std::string::npos) << trace(run);
  }
  EXPECT_EQ(readAll(root / "books/sample.boo"), kOldBook);
}

// A FIFO or a device as the book path: the rename would put a file in its
// place. Both are made by the test in its own folder.
TEST_F(HostileBuild, BookPathNamingNoRegularFileIsRefused) {
  std::vector<fs::path> targets;
  ASSERT_EQ(::mkfifo((root / "books/fifo.boo").c_str(), 0600), 0);
  targets.push_back(root / "books/fifo.boo");
  if (::mknod((root / "books/null.boo").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0)
    targets.push_back(root / "books/null.boo");
  else
    std::printf("no character device made (%s): that row is left out\n", std::strerror(errno));
  for (const fs::path& target : targets) {
    SCOPED_TRACE(target.string());
    notebook("sample.icf", target.string());
    ChildRun run = build();
    EXPECT_EQ(run.exit, 1) << trace(run);
    EXPECT_NE(run.err.find("QVX1218E"), std::string::npos) << trace(run);
    EXPECT_FALSE(fs::is_regular_file(target));
  }
}

// Pictures of a few hundred bytes that claim 65535 x 65535 pixels, built
// under a 1 GB address space: each is left out with its reason, quickly,
// and the book is built.
TEST_F(HostileBuild, PicturesClaimingHugeSizesAreLeftOutWithTheirReason) {
  const struct {
    const char* file;
    std::string bytes;
    int type;
  } rows[] = {{"huge.gif", qvx::test::gifClaiming(65535, 65535), 512},
              {"huge.tif", qvx::test::tiffClaiming(65535, 65535), 502},
              {"huge.png", qvx::test::pngClaiming(65535, 65535), 999}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.file);
    ASSERT_LT(row.bytes.size(), 400u);
    ASSERT_NO_FATAL_FAILURE(pictureDocument(row.file, row.bytes, row.type));
    Launch launch;
    // AddressSanitizer reserves terabytes of shadow space up front, so the
    // limit applies only to a build without it.
    if (!kUnderAddressSanitizer) launch.addressSpace = rlim_t{1} << 30;
    ChildRun run = build(launch);
    EXPECT_EQ(run.exit, 0) << trace(run);
    EXPECT_NE(run.err.find("QVX5860W"), std::string::npos) << trace(run);
    EXPECT_NE(run.err.find("was not converted"), std::string::npos) << trace(run);
    EXPECT_NE(readAll(root / "books/sample.boo"), kOldBook);
    writeAll(root / "books/sample.boo", kOldBook);
  }
}

TEST_F(HostileBuild, BookFolderTooLongForItsFieldIsRefused) {
  settings("BookDir=/" + std::string(4000, 'b') + "/\n");
  notebook("sample.icf", "sample.boo");
  ChildRun run = build();
  EXPECT_EQ(run.exit, 1) << trace(run);
  EXPECT_NE(run.err.find("QVX1208E"), std::string::npos) << trace(run);
  EXPECT_NE(run.err.find("at most 256 characters"), std::string::npos) << trace(run);
}

// The stream cut a few bytes into a record in its middle.
TEST_F(HostileBuild, StreamCutInsideARecordFailsAndSaysWhere) {
  const std::string stream = readAll(root / "inputs/sample.icf");
  const size_t record = stream.find("\x1B\x1D", stream.size() / 2);
  ASSERT_NE(record, std::string::npos);
  writeAll(root / "inputs/sample.icf", stream.substr(0, record + 4));
  ChildRun run = build();
  EXPECT_EQ(run.exit, 1) << trace(run);
  EXPECT_NE(run.err.find("QVX7028E"), std::string::npos) << trace(run);
  EXPECT_NE(run.err.find("starts at byte " + std::to_string(record) + " of its " +
                         std::to_string(record + 4) + " bytes"),
            std::string::npos)
      << trace(run);
  EXPECT_NE(run.err.find("cut off or damaged"), std::string::npos) << trace(run);
}

// SIGTERM and SIGHUP at the first status, SIGINT before it: each cancels,
// the old book stays and no work file is left.
TEST_F(HostileBuild, SignalsCancelTheBuild) {
  const struct {
    int signal;
    bool beforeStart;
  } rows[] = {{SIGTERM, false}, {SIGHUP, false}, {SIGINT, true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(strsignal(row.signal));
    Launch launch;
    launch.signal = row.signal;
    launch.signalBeforeStart = row.beforeStart;
    launch.signalAtLine = "QVX1099W";
    ChildRun run = build(launch);
    EXPECT_EQ(run.signal, 0) << trace(run);
    EXPECT_EQ(run.exit, 130) << trace(run);
    EXPECT_EQ(run.out.find("book: "), std::string::npos) << trace(run);
  }
}

// A file-size limit below the book's size: the write fails with its
// message, never a silent kill.
TEST_F(HostileBuild, FileSizeLimitEndsTheBuildWithTheWriteFailure) {
  Launch launch;
  launch.fileSize = 16 * 1024;
  ChildRun run = build(launch);
  EXPECT_EQ(run.signal, 0) << trace(run);
  EXPECT_EQ(run.exit, 1) << trace(run);
  EXPECT_NE(run.err.find(std::strerror(EFBIG)), std::string::npos) << trace(run);
}

// A second user builds where another has built before: with no run-time
// folder of the session (XDG_RUNTIME_DIR unset), the locks go to a folder
// of the user's own under the temporary folder, so neither the first
// user's locks nor a lock file left at a fixed name stand in the way.
TEST_F(HostileBuild, ASecondUserBuildsWhereAnotherBuiltBefore) {
  if (::geteuid() != 0 || !fs::exists("/usr/bin/setpriv"))
    GTEST_SKIP() << "needs root and setpriv to run a build as nobody";
  const uid_t nobody = 65534;
  fs::create_directories(root / "tmp");
  fs::permissions(root / "tmp", fs::perms::all | fs::perms::sticky_bit);
  extraEnv = {"TMPDIR=" + (root / "tmp").string()};
  writeAll(root / "tmp/qvx-POE_INIT_TERM.lock", "");  // where a lock used to be, the first user's
  fs::permissions(root / "tmp/qvx-POE_INIT_TERM.lock", fs::perms::owner_read | fs::perms::owner_write);
  ChildRun first = build();
  ASSERT_EQ(first.exit, 0) << trace(first);

  // The second user's own folders; what both read stays the first's.
  fs::permissions(root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  for (const char* own : {"store", "books", "books/sample.boo", "work", "home"})
    ASSERT_EQ(::chown((root / own).c_str(), nobody, nobody), 0) << own;
  fs::remove_all(root / "store/quarn7");  // the first user's own settings
  if (::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP();
  asUser = {"/usr/bin/setpriv", "--reuid=" + std::to_string(nobody),
            "--regid=" + std::to_string(nobody), "--clear-groups", "--"};
  ChildRun second = build();
  if (second.exit == 127 || second.err.find("setpriv:") != std::string::npos)
    GTEST_SKIP() << "setpriv cannot change the user here: " << second.err;
  EXPECT_EQ(second.exit, 0) << trace(second);
  EXPECT_NE(second.out.find("QVX1101W"), std::string::npos) << trace(second);
  struct stat own {};
  ASSERT_EQ(::stat((root / ("tmp/qvx-" + std::to_string(nobody))).c_str(), &own), 0);
  EXPECT_EQ(own.st_uid, nobody);
  EXPECT_EQ(own.st_mode & 0777, 0700u);
}

}  // namespace
