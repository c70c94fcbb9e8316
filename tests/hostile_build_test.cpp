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

namespace hostile_build_test {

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
    if (withBin) env.push_back("QUARN7BIN=" + (root / "install").string() + "/");
    env.push_back("HOME=" + (root / "home").string());
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    return env;
  }

  // Runs bookbuild on the row's notebook and checks what every row must:
  // no input changed, the old book kept unless the build succeeded, and
  // nothing left in the work, book and input folders but what was there.
  ChildRun build(const Launch& launch = {}) { return buildFrom(root / "inputs/notebook.txt", launch); }

  ChildRun buildFrom(const fs::path& notebookFile, const Launch& launch = {}) {
    const auto inputsBefore = filesUnder(root / "inputs");
    const std::string settingsBefore = readAll(root / "store/quarn7-defaults.ini");
    const auto booksBefore = namesUnder(root / "books");
    std::vector<std::string> argv = asUser;
    for (const std::string& arg : {(bin / "bookbuild").string(), std::string("--settings"),
                                   (root / "store").string(), notebookFile.string()})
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
  bool withBin = true;                // QUARN7BIN names the install folder

  // A plain-text document as the row's document.
  void textDocument(const std::string& bytes) {
    writeAll(root / "inputs/text.txt", bytes);
    notebook("text.txt", (root / "books/sample.boo").string());
  }

  // The text of the book's first topics (the title page and the text), as
  // the reader shows it.
  std::string bookText() {
    std::string text;
    for (const char* topic : {"1", "2", "3"})
      text += runChild({(bin / "bookread").string(), (root / "books/sample.boo").string(), "topic", topic},
                       environment(), {}, root / "logs/bookread.err")
                  .out;
    return text;
  }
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
  // The user's document, not its copy in the work folder.
  EXPECT_NE(run.err.find("stream " + (root / "inputs/sample.icf").string() + " ends"), std::string::npos)
      << trace(run);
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

// A book path that names a file of the installation (a dictionary, a
// module, the default settings) or a picture the document holds: refused
// before anything is written, the file unchanged.
TEST_F(HostileBuild, BookPathNamingAnInstalledFileOrAPictureIsRefused) {
  ASSERT_NO_FATAL_FAILURE(pictureDocument("picture.gif", qvx::test::gifClaiming(2, 2), 512));
  const struct {
    fs::path book;
    std::string what;
  } rows[] = {{root / "install/US.DIC", "installed files"},
              {root / "install/bifwrite.so", "installed files"},
              {root / "install/quarn7-defaults.ini", "installed files"},
              {root / "inputs/picture.gif", "picture"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.book.string());
    const std::string before = readAll(row.book);
    ASSERT_FALSE(before.empty());
    notebook("picture.icf", row.book.string());
    ChildRun run = build();
    EXPECT_EQ(run.exit, 1) << trace(run);
    EXPECT_NE(run.err.find("QVX1216E"), std::string::npos) << trace(run);
    EXPECT_NE(run.err.find("the " + row.what + " of this build"), std::string::npos) << trace(run);
    EXPECT_EQ(readAll(row.book), before);
  }
}

// bif2boo's --book: its own input, a FIFO, a device node made here. Each
// is refused with the build's messages and stays as it was.
TEST_F(HostileBuild, Bif2booRefusesABookOverItsInputOrNoRegularFile) {
  writeAll(root / "inputs/head.bif", readAll(fs::path(QVX_SOURCE_DIR) / "tools/bif2boo/head-only.bif"));
  ASSERT_EQ(::mkfifo((root / "books/fifo.boo").c_str(), 0600), 0);
  struct Row {
    fs::path book;
    const char* message;
  };
  std::vector<Row> rows = {{root / "inputs/head.bif", "QVX1216E"}, {root / "books/fifo.boo", "QVX1218E"}};
  if (::mknod((root / "books/null.boo").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0)
    rows.push_back({root / "books/null.boo", "QVX1218E"});
  else
    std::printf("no character device made (%s): that row is left out\n", std::strerror(errno));
  const std::string bif = readAll(root / "inputs/head.bif");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.book.string());
    ChildRun run = runChild({(bin / "bif2boo").string(), "--work", (root / "work").string(), "--install",
                             (root / "install").string(), "--book", row.book.string(),
                             (root / "inputs/head.bif").string()},
                            environment(), {}, root / "logs/bif2boo.err");
    EXPECT_EQ(run.exit, 1) << trace(run);
    EXPECT_NE(run.err.find(row.message), std::string::npos) << trace(run);
    EXPECT_EQ(run.out.find("book: "), std::string::npos) << trace(run);
    EXPECT_EQ(readAll(root / "inputs/head.bif"), bif);
    if (row.book != root / "inputs/head.bif") {
      EXPECT_FALSE(fs::is_regular_file(row.book));
    }
  }
}

// A notebook, rules file or document that is no regular file: /dev/zero
// would be read as one endless line, a FIFO nobody writes blocks its
// open. Each is refused at once with 1220, and nothing is left behind.
TEST_F(HostileBuild, InputsThatAreNoRegularFileAreRefused) {
  ASSERT_EQ(::mkfifo((root / "inputs/fifo").c_str(), 0600), 0);
  struct Row {
    const char* name;
    fs::path notebookFile;
    std::string document, rules, what;
  };
  const Row rows[] = {
      {"notebook /dev/zero", "/dev/zero", "sample.icf", "sample.rul", "notebook"},
      {"FIFO notebook", root / "inputs/fifo", "sample.icf", "sample.rul", "notebook"},
      {"FIFO rules file", root / "inputs/notebook.txt", "sample.icf", "fifo", "rules file"},
      {"FIFO document", root / "inputs/notebook.txt", "fifo", "sample.rul", "document"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    notebook(row.document, (root / "books/sample.boo").string());
    std::string text = readAll(root / "inputs/notebook.txt");
    text.replace(text.find("sample.rul"), 10, row.rules);
    writeAll(root / "inputs/notebook.txt", text);
    ChildRun run = buildFrom(row.notebookFile);
    EXPECT_EQ(run.exit, 1) << trace(run);
    EXPECT_NE(run.err.find("QVX1220E"), std::string::npos) << trace(run);
    EXPECT_NE(run.err.find("The " + row.what + " "), std::string::npos) << trace(run);
  }
}

// Text a user expects to build: a colour code's ESC at byte 10, a manual
// page saved with its overstrike. Both build, and the book reads as the text.
TEST_F(HostileBuild, TextWithAFewControlBytesBuilds) {
  const struct {
    const char* name;
    std::string bytes, readable;
  } rows[] = {
      {"ESC at byte 10", "Coloured \x1B[31mwarning\x1B[0m: the text goes on after it.\n", "warning: the text goes on"},
      {"overstrike", "N\bNA\bAM\bME\bE\n     ls - list _\bd_\bi_\br_\be_\bc_\bt_\bo_\br_\by contents\n",
       "ls - list directory contents"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    textDocument(row.bytes);
    ChildRun run = build();
    EXPECT_EQ(run.exit, 0) << trace(run);
    EXPECT_EQ(run.err.find("QVX0548E"), std::string::npos) << trace(run);
    EXPECT_NE(bookText().find(row.readable), std::string::npos) << bookText();
    writeAll(root / "books/sample.boo", kOldBook);
  }
}

// One token longer than any line (a data URL of 1,100 characters): cut
// with its warning, as a shorter long token is, and the book is built.
TEST_F(HostileBuild, AVeryLongTokenIsCutAndTheBookBuilt) {
  textDocument("Before the token.\n\ndata:image/png;base64," + std::string(1100, 'A') + "\n\nAfter the token.\n");
  ChildRun run = build();
  EXPECT_EQ(run.exit, 0) << trace(run);
  EXPECT_NE(run.err.find("QVX5397W"), std::string::npos) << trace(run);
  EXPECT_EQ(run.err.find("QVX5108E"), std::string::npos) << trace(run);
  EXPECT_NE(bookText().find("After the token."), std::string::npos);
}

// Install and DLL folders too long for their fields, from the default
// settings or QUARN7BIN: the settings cannot be read, and the build ends there.
TEST_F(HostileBuild, ProgramFoldersTooLongForTheirFieldsEndTheBuild) {
  const std::string tooLong = "/" + std::string(4000, 'd') + "/";
  const struct {
    const char* name;
    std::string settingsLine, bin;
  } rows[] = {{"DLLDir", "DLLDir=" + tooLong + "\n", ""},
              {"InstallDir", "InstallDir=" + tooLong + "\n", ""},
              {"QUARN7BIN", "", tooLong}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    settings(row.settingsLine);
    withBin = row.bin.empty() ? false : true;
    extraEnv = row.bin.empty() ? std::vector<std::string>{} : std::vector<std::string>{"QUARN7BIN=" + row.bin};
    if (!row.bin.empty()) withBin = false;
    ChildRun run = build();
    EXPECT_EQ(run.exit, 1) << trace(run);
    EXPECT_NE(run.err.find("QVX1208E"), std::string::npos) << trace(run);
    EXPECT_EQ(run.out.find("QVX1099W"), std::string::npos) << trace(run);  // no build started
    EXPECT_EQ(run.err.find("QVX5096E"), std::string::npos) << trace(run);
  }
}

// The work folders of this user's builds that were killed (SIGKILL) are
// removed by the next build; a folder kept on purpose stays.
TEST_F(HostileBuild, LeftoversOfKilledBuildsAreRemoved) {
  fs::create_directories(root / "work/build-kept01");
  writeAll(root / "work/build-kept01/kept.bif", "debug mode kept this");
  const std::vector<std::string> argv = {(bin / "bookbuild").string(), "--settings", (root / "store").string(),
                                         (root / "inputs/notebook.txt").string()};
  Launch launch;
  launch.signal = SIGKILL;
  launch.signalAtLine = "QVX1099W";
  ChildRun killed = runChild(argv, environment(), launch, root / "logs/killed.err");
  ASSERT_EQ(killed.signal, SIGKILL) << trace(killed);
  ASSERT_EQ(std::distance(fs::directory_iterator(root / "work"), fs::directory_iterator()), 2)
      << "a killed build leaves its work folder";
  ChildRun run = runChild(argv, environment(), {}, root / "logs/next.err");
  EXPECT_EQ(run.exit, 0) << trace(run);
  EXPECT_EQ(namesUnder(root / "work"), (std::set<std::string>{"build-kept01", "build-kept01/kept.bif"}));
}

// Each message names its cause: a table of cause and message.
TEST_F(HostileBuild, MessagesNameTheirCause) {
  struct Row {
    const char* cause;
    std::function<void(Launch&)> arrange;
    int exit;
    std::vector<std::string> shown, notShown;
  };
  const Row rows[] = {
      {"a file-size limit in the read filter",
       [this](Launch& l) {
         textDocument(std::string(200 * 1024, 'x').replace(0, 20, "Some text to read.\n"));
         l.fileSize = 8 * 1024;
       },
       1, {"QVX5094E", std::strerror(EFBIG), "a write"}, {"Document Name"}},
      {"a work copy of the notebook that cannot be written",
       [](Launch& l) { l.fileSize = 1024; },
       1, {"QVX0508E", "the work folder"}, {"QVX0576E", "the notebook failed"}},
      {"a text notebook that does not ask for the reader",
       [this](Launch&) {
         std::string text = readAll(root / "inputs/notebook.txt");
         text.erase(text.find("<Start Skim ? = No>\n"), 20);
         writeAll(root / "inputs/notebook.txt", text);
       },
       0, {}, {"QVX1068E"}},
      {"a reader program that is not installed",
       [this](Launch&) {
         std::string text = readAll(root / "inputs/notebook.txt");
         text.replace(text.find("<Start Skim ? = No>"), 19, "<Start Skim ? = Yes>");
         writeAll(root / "inputs/notebook.txt", text);
       },
       0, {"QVX1068E", "QUIREPK.EXE (No such file or directory"}, {}},
      {"a damaged filter module",
       [this](Launch&) {
         fs::remove(root / "install/w200f32w.so");
         writeAll(root / "install/w200f32w.so", "no module at all");
       },
       1, {"QVX0506E", "w200f32w.so (", "a module of the installation"}, {"Document Name"}},
      {"a picture that is missing",
       [this](Launch&) {
         pictureDocument("gone.gif", qvx::test::gifClaiming(2, 2), 512);
         fs::remove(root / "inputs/gone.gif");
       },
       0, {"QVX5098W", "gone.gif"}, {"QVX5768W"}},
      {"characters outside the book's code pages",
       [this](Launch&) { textDocument("Nguy\xE1\xBB\x85n and \xC4\x83 wrote this text.\n"); },
       0, {"QVX7060W", "2 characters", "U+1EC5 U+0103"}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.cause);
    Launch launch;
    row.arrange(launch);
    ChildRun run = build(launch);
    EXPECT_EQ(run.exit, row.exit) << trace(run);
    for (const std::string& text : row.shown) EXPECT_NE(run.err.find(text), std::string::npos) << text << "\n" << trace(run);
    for (const std::string& text : row.notShown) EXPECT_EQ(run.err.find(text), std::string::npos) << text << "\n" << trace(run);
    // The next row starts from the row's own folders again.
    for (const char* link : {"w200f32w.so"}) {
      fs::remove(root / "install" / link);
      fs::create_symlink(bin / link, root / "install" / link);
    }
    notebook("sample.icf", (root / "books/sample.boo").string());
    writeAll(root / "books/sample.boo", kOldBook);
  }
}

}  // namespace hostile_build_test
