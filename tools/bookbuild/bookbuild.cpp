// bookbuild: builds an on-line book from the command line. It stands in for
// the user interface: reads the settings and a notebook, loads the rules,
// runs the build, shows its progress and messages, and can start the reader
// on the finished book.
#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>

#include "closing.h"
#include "display.h"
#include "heap.h"
#include "workfolder.h"
#include "qvx/buildmgr.h"
#include "qvx/buildcmn/messages.h"
#include "qvx/buildcmn/notebook.h"
#include "qvx/buildcmn/paths.h"
#include "qvx/buildcmn/records.h"
#include "qvx/buildcmn/settings.h"
#include "qvx/buildcmn/status.h"
#include "qvx/buildcmn/workfiles.h"
#include "qvx/rulesio.h"
#include "qvx/msgnumbers.h"

namespace {

namespace fs = std::filesystem;

constexpr char kUsage[] =
    "usage: bookbuild [options] NOTEBOOK\n"
    "\n"
    "Builds the on-line book (.boo) that NOTEBOOK describes: a notebook file as\n"
    "the build tools save it, or a text notebook (a first line \"<NotebookFile>\",\n"
    "then lines \"<key = value>\").\n"
    "\n"
    "Options:\n"
    "  --settings DIR  keep the settings in DIR instead of ~/.config/quarn7: the\n"
    "                  user's settings go to DIR/quarn7/settings.ini, the default\n"
    "                  user's settings are read from DIR/quarn7-defaults.ini (the\n"
    "                  same as QUARN7SETTINGS=DIR)\n"
    "  --work-dir DIR  make the build's work folder inside DIR (default: the\n"
    "                  settings' WorkDir)\n"
    "  --debug         debug mode: every work file is kept, trace messages shown\n"
    "                  (also when the notebook's Debug Mode is Yes)\n"
    "  --quick         quick build: the book's topics without their text\n"
    "  --reader        start the reader program on the finished book (also when\n"
    "                  the notebook asks for it: a text notebook by a line\n"
    "                  \"<Start Skim ? = Yes>\"); the settings' Skim4Path names it\n"
    "  -h, --help      show this text\n"
    "  --version       show the version of the program\n"
    "\n"
    "The notebook's document, rules file and book names, when relative, are taken\n"
    "in the settings' DocumentDir, RuleDir and BookDir. The install and DLL\n"
    "directories (dictionaries, filters, converter) are this program's folder\n"
    "unless QUARN7BIN or the default settings name others.\n"
    "\n"
    "Every build gets a work folder of its own, \"build-XXXXXX\" in the work\n"
    "directory. It is removed when the build leaves nothing in it; in debug mode\n"
    "it stays and its name is shown. The work directory and the book's folder\n"
    "are made when they do not exist yet.\n"
    "\n"
    "A text notebook's lines are read up to 1024 characters (the rest of a longer\nline is passed over). A file name longer than its field\n"
    "(256 characters) is refused, never cut; a longer title, author or other\n"
    "text is cut to its field (128 characters).\n"
    "\n"
    "Output: progress on standard output, as a bar on a terminal (the stage, the\n"
    "percentage and the status text:\n"
    "\"[4/7] [############..................]  40% QVX1012W text\")\n"
    "and otherwise as lines \"[ 40%] QVX1012W text\"; then the end status (with\n"
    "the failure code when the build failed) and, when the book was built, the\n"
    "line \"book: PATH\" that says where it is. Messages go to standard error as\n"
    "\"QVX0552E text\";\n"
    "a failed build ends there with one line that says what failed, the number\n"
    "of its message and where to look.\n"
    "\n"
    "Ctrl-C, SIGTERM and SIGHUP: the first asks the build to stop at its next\n"
    "check (it ends as cancelled: the old book stays, the work files go), the\n"
    "second stops the running conversion at once, a third ends the program.\n"
    "Under a file-size limit (ulimit -f) a write that passes it fails with its\n"
    "message.\n"
    "\n"
    "Exit status:\n"
    "  0    the book was built (end status 1101, or 1203: built with messages)\n"
    "  1    the build failed (end status 1105), or the settings, the notebook or\n"
    "       the rules could not be read\n"
    "  2    wrong usage\n"
    "  130  the build was cancelled (end status 1103)\n";

struct Options {
  std::string notebook, settings, workDir;
  bool debug = false, quick = false, reader = false;
};

int usageError(const std::string& what) {
  std::fprintf(stderr, "bookbuild: %s; try 'bookbuild --help'\n", what.c_str());
  return 2;
}

// 0 with the options, 2 after a usage message, -1 after --help or --version.
int parse(int argc, char** argv, Options& opt) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= argc || argv[i + 1][0] == '\0') return false;
      into = argv[++i];
      return true;
    };
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return -1;
    } else if (arg == "--version") {
      std::printf("bookbuild (Quarn book build) %s\n", QVX_VERSION);
      return -1;
    } else if (arg == "--settings") {
      if (!value(opt.settings)) return usageError("--settings needs a folder");
    } else if (arg == "--work-dir") {
      if (!value(opt.workDir)) return usageError("--work-dir needs a folder");
    } else if (arg == "--debug") {
      opt.debug = true;
    } else if (arg == "--quick") {
      opt.quick = true;
    } else if (arg == "--reader") {
      opt.reader = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return usageError("unknown option " + arg);
    } else if (!opt.notebook.empty()) {
      return usageError("one notebook only");
    } else {
      opt.notebook = arg;
    }
  }
  if (opt.notebook.empty()) return usageError("no notebook given");
  return 0;
}

// ---- Ctrl-C, SIGTERM, SIGHUP ----------------------------------------------------------
// The build record the signals reach: one build per process, and it exists
// before any handler is in place.
BUILDINFO theBuild{};
volatile sig_atomic_t interrupts = 0;
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

void say(const char* text) {
  ssize_t ignored = ::write(STDERR_FILENO, text, std::strlen(text));
  (void)ignored;
}

// Runs on the signal: only stores of the two words and a write. A closed
// terminal (SIGHUP) or a stop request (SIGTERM) cancels as Ctrl-C does, so
// the old book stays and the work files go.
void onInterrupt(int) {
  interrupts = interrupts + 1;
  if (interrupts == 1) {
    qvx::storeWord(theBuild.fAbortFlag, 1);
    say("\nbookbuild: cancelling the build (Ctrl-C again stops it at once)\n");
  } else {
    qvx::storeWord(theBuild.fTerminateProcess, 1);
    say("\nbookbuild: stopping the build\n");
    for (int number : kStopSignals) ::signal(number, SIG_DFL);
  }
}

// Before anything is made: a signal in the first moments must find its
// handler. A file-size limit makes the write fail with its own error
// and message instead of killing the program.
void installSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = onInterrupt;
  sigemptyset(&action.sa_mask);
  for (int number : kStopSignals) sigaddset(&action.sa_mask, number);
  for (int number : kStopSignals) sigaction(number, &action, nullptr);
  ::signal(SIGXFSZ, SIG_IGN);
  // A stop that came while the caller kept the signals blocked arrives now.
  sigset_t stops;
  sigemptyset(&stops);
  for (int number : kStopSignals) sigaddset(&stops, number);
  sigprocmask(SIG_UNBLOCK, &stops, nullptr);
}

// The build clears the cancel word as it starts: a cancel that came before
// is set again at the build's first status.
void keepCancel(int) {
  if (interrupts > 0) qvx::storeWord(theBuild.fAbortFlag, 1);
}

// ---- notebook and paths ---------------------------------------------------------------
template <size_t N>
std::string field(const char (&f)[N]) {
  return std::string(f, strnlen(f, N));
}

// A message of the catalogue with one insert, or two.
void failWith(bookbuild::Display& display, int number, const std::string& insert,
              const std::string& second = {}) {
  std::string list = insert + '\0';
  if (!second.empty()) list += second + '\0';
  list += '\0';
  display.message(number, list.data());
}

constexpr int kMsgNotNamed = qvx::msgno::kNotebookDoesNotNameIts;  // the notebook leaves a file name empty
constexpr int kMsgNoFolder = qvx::msgno::kFolderCannotBeMade;      // a folder cannot be made: the folder and why

// Makes a folder (and its parents) when it does not exist; false after
// message 1214, which says why.
bool makeFolder(bookbuild::Display& display, const fs::path& folder) {
  std::error_code error;
  if (fs::is_directory(folder, error)) return true;
  if (fs::create_directories(folder, error) || fs::is_directory(folder)) return true;
  failWith(display, -kMsgNoFolder, folder.string(), error.message());
  return false;
}

// A text notebook begins, after blanks, with "<NotebookFile>". Read in
// pieces: a file of one endless line ends the look at its first byte
// that is no blank.
bool isTextNotebook(const std::string& path) {
  constexpr std::string_view kFirst = "<NotebookFile>";
  std::ifstream in(path, std::ios::binary);
  char c = 0;
  while (in.get(c) && (c == ' ' || c == '\t' || c == '\r' || c == '\n')) {
  }
  if (!in) return false;
  char rest[kFirst.size()] = {c};
  in.read(rest + 1, kFirst.size() - 1);
  return in && std::string_view(rest, kFirst.size()) == kFirst;
}

// A line of the text notebook sets key ("<Start Skim ? = Yes>"), in any
// case and with blanks around. Lines are looked at in their first bytes.
bool textSetsKey(const std::string& path, std::string_view key) {
  auto sets = [&](const std::string& line) {
    size_t at = line.find_first_not_of(" \t\r");
    if (at == std::string::npos || line[at] != '<') return false;
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos || line.size() - at < key.size()) return false;
    for (size_t i = 0; i < key.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(line[at + i])) != std::tolower(static_cast<unsigned char>(key[i])))
        return false;
    return true;
  };
  std::ifstream in(path, std::ios::binary);
  std::string line;
  for (char c; in.get(c);) {
    if (c != '\n') {
      if (line.size() < 128) line += c;
      continue;
    }
    if (sets(line)) return true;
    line.clear();
  }
  return sets(line);
}

// The notebook asks for the reader. A text notebook asks only on a line of
// its own: the reader a text notebook starts by default is seldom
// installed, and its failure would close every build.
bool notebookAsksForReader(const std::string& path, const BBOADVINFO& adv) {
  return adv.fSkim4 != 0 && (!isTextNotebook(path) || textSetsKey(path, "Start Skim"));
}

constexpr int kMsgNotRegular = qvx::msgno::kIsNotRegularFile;  // an input that is a pipe, a device, a folder

// An input the build reads must be a regular file: a pipe nobody writes
// blocks its open, a device such as /dev/zero never ends. A missing file
// is left to the reader's own message. False after message 1220.
bool inputIsRegular(bookbuild::Display& display, const char* path, const char* what) {
  if (QvxIsRegularOrAbsent(path)) return true;
  failWith(display, -kMsgNotRegular, path, what);
  return false;
}

// Reads the notebook into the build record; a text notebook through a
// notebook file made in the work folder. False after a message.
bool readNotebook(bookbuild::Display& display, BUILDINFO& build, const std::string& path,
                  const std::string& workFolder) {
  if (!inputIsRegular(display, path.c_str(), "notebook")) return false;
  if (!isTextNotebook(path)) return ReadBBOFile(&build, path.c_str()) == 0;
  const std::string made = workFolder + "/notebook.bbo";
  errno = 0;
  uint16_t rc = GenNoteBookFromText(path.c_str(), made.c_str());
  const int why = errno;
  bool ok = false;
  switch (rc) {
    case 0: ok = ReadBBOFile(&build, made.c_str()) == 0; break;
    case 4: display.message(-qvx::msgno::kNotEnoughMemoryIsAvailableToContinue, nullptr); break;
    case 8: failWith(display, -qvx::msgno::kNotebookFileCannotBeReadOrIsDamaged, path); break;
    case 20: break;  // a name that does not fit: its message is written
    // The copy in the work folder, not the user's notebook, could not be made.
    default: failWith(display, -qvx::msgno::kWorkFileCannotBeCreated, made + " (" + std::strerror(why) + ")"); break;
  }
  std::remove(made.c_str());
  return ok;
}

// A name taken in its folder of the settings when relative, made absolute
// (the build runs in the install directory).
std::string absoluteIn(const std::string& name, const std::string& folder) {
  if (name.empty()) return name;
  fs::path p(name);
  if (p.is_relative()) p = fs::path(folder) / p;
  return fs::absolute(p).lexically_normal().string();
}

// Puts a path into its field: false after message 1208 when it does not fit.
template <size_t N>
bool setPath(bookbuild::Display& display, char (&f)[N], const std::string& path) {
  static_assert(N > QVX_PATH_LIMIT);
  if (path.size() <= QVX_PATH_LIMIT && qvx::copyField(f, N, path)) return true;
  std::string list = path + '\0' + std::to_string(QVX_PATH_LIMIT) + '\0' + '\0';
  display.message(-qvx::msgno::kPathIsTooLongAtMostCharactersFit, list.data());
  return false;
}

// The document and the book must be named; the rules file is checked by
// the rules loader. False after message 1212.
bool namesGiven(bookbuild::Display& display, const BBOGENINFO& gen) {
  for (auto [name, what] : {std::pair{gen.szDocFName, "document"}, std::pair{gen.szBookFName, "book file"}}) {
    if (*name != '\0') continue;
    failWith(display, -kMsgNotNamed, what);
    return false;
  }
  return true;
}

bool makePathsAbsolute(bookbuild::Display& display, BBOGENINFO& gen, const DEFAULTINFO& dirs) {
  return namesGiven(display, gen) && setPath(display, gen.szDocFName, absoluteIn(field(gen.szDocFName), field(dirs.szDocumentDir))) &&
         setPath(display, gen.szRulesFName, absoluteIn(field(gen.szRulesFName), field(dirs.szRuleDir))) &&
         setPath(display, gen.szBookFName, absoluteIn(field(gen.szBookFName), field(dirs.szBookDir)));
}

constexpr int kMsgBookOverInput =
    qvx::msgno::kBookFileWouldReplaceOfThisBuild;  // the book path names a file the build reads

// The build manager keeps the book off the document and the rules file;
// the notebook and the settings are read here, so they are checked here.
// False after message 1216.
bool bookSparesOwnFiles(bookbuild::Display& display, const BBOGENINFO& gen,
                        const std::string& notebook) {
  const char* book = gen.szBookFName;
  const char* what = QvxSameFile(book, notebook.c_str()) ? "notebook"
                     : QvxIsSettingsFile(book)           ? "settings file"
                                                         : nullptr;
  if (what == nullptr) return true;
  failWith(display, -kMsgBookOverInput, book, what);
  return false;
}

// A fresh work folder inside root, once the leftovers of this user's dead
// builds there are gone. Empty path after a message.
std::string makeWorkFolder(bookbuild::Display& display, bookbuild::WorkFolder& folder, const std::string& root) {
  std::error_code error;
  fs::path base = fs::absolute(root.empty() ? fs::path(".") : fs::path(root), error);
  if (!makeFolder(display, base)) return {};
  bookbuild::sweepDeadBuilds(base.string());
  const std::string failed = folder.make(base.string());
  if (!failed.empty()) {
    failWith(display, -qvx::msgno::kWorkDirectoryCannotBeWrittenTo, failed);
    return {};
  }
  return folder.path();
}

int exitStatus(const bookbuild::Display& display) {
  switch (display.endNumber()) {
    case kQvxEndDone:
    case kQvxEndDoneWithMessages:
      return 0;
    case kQvxEndCancelled:
      return 130;
    default:
      return 1;
  }
}

struct Parts {
  SETINFO* settings = InitSetInfo();
  MODULEINFO* modules = GetInitModuleInfo();
  BBOINFO* notebook = AllocateNewBBOINFO();
  ~Parts() {
    FreeBBOInfoStruct(notebook);
    FreeSetInfo(settings);
    std::free(modules);
  }
};

int build(const Options& opt) {
  bookbuild::Display display(::isatty(STDOUT_FILENO) == 1);
  Parts parts;
  if (parts.settings == nullptr || parts.modules == nullptr || parts.notebook == nullptr) {
    display.message(-qvx::msgno::kNotEnoughMemoryIsAvailableToContinue, nullptr);
    return 1;
  }
  BUILDINFO& build = theBuild;  // reached by the signal handlers
  display.onStatus(keepCancel);
  build.pQ7Settings = parts.settings;
  build.pModuleInfo = parts.modules;
  build.pBBOInfo = parts.notebook;
  DEFAULTINFO& dirs = *parts.settings->pQ7TmpSet;

  if (ReadIni(nullptr, parts.settings) != 0) {
    display.note(bookbuild::closingLine(display.firstError(), 0, build));
    return 1;
  }
  bookbuild::WorkFolder work;
  const std::string workFolder =
      makeWorkFolder(display, work, opt.workDir.empty() ? field(dirs.szWorkDir) : opt.workDir);
  if (workFolder.empty()) {
    display.note(bookbuild::closingLine(display.firstError(), 0, build));
    return 1;
  }
  // The book's folder is made as the work folder is: a missing folder is
  // no reason to fail a build.
  bool ready = setPath(display, dirs.szWorkDir, workFolder + "/") &&
               readNotebook(display, build, opt.notebook, workFolder) &&
               makePathsAbsolute(display, *parts.notebook->pBBOGenInfo, dirs) &&
               bookSparesOwnFiles(display, *parts.notebook->pBBOGenInfo, opt.notebook) &&
               inputIsRegular(display, parts.notebook->pBBOGenInfo->szRulesFName, "rules file") &&
               makeFolder(display, fs::path(parts.notebook->pBBOGenInfo->szBookFName).parent_path());
  if (ready) work.noteBook(parts.notebook->pBBOGenInfo->szBookFName);
  const BBOADVINFO& adv = *parts.notebook->pBBOAdvInfo;
  build.fDebugFlag = opt.debug || adv.fSaveBIF ? 1 : 0;
  build.fQuickBuild = opt.quick ? 1 : 0;
  build.usDocType = parts.notebook->pBBOGenInfo->usDocType;

  if (ready && GetRules(&build) == 0) {
    if (interrupts == 0) StartBuildBook(&build);
    else FreeRULESDATA(std::exchange(build.pRulesData, nullptr));
  }
  if (interrupts > 0 && display.endNumber() == 0) {
    display.note("the build was cancelled before it started");
    work.finish();
    return 130;
  }
  bool built = display.endNumber() == kQvxEndDone || display.endNumber() == kQvxEndDoneWithMessages;
  if (built) {
    std::printf("book: %s\n", parts.notebook->pBBOGenInfo->szBookFName);
    std::fflush(stdout);
  }
  if (built && (opt.reader || notebookAsksForReader(opt.notebook, adv))) StartSkim4(&build);

  if (!work.finish())  // only an empty folder goes
    display.note("the work files are kept in " + workFolder);
  int status = display.endNumber() == 0 ? 1 : exitStatus(display);
  if (status == 1) {
    int code = display.endNumber() == kQvxEndFailed ? display.endValue() : 0;
    display.note(bookbuild::closingLine(display.firstError(), code, build));
  }
  return status;
}

}  // namespace

namespace {
// Before the libraries' own initialisers run: a stop that comes while they
// load must find its handler, not end the program by the default action.
void installEarly(int, char**, char**) { installSignalHandlers(); }
}  // namespace
__attribute__((section(".preinit_array"), used)) void (*const kEarlyHandlers)(int, char**, char**) = installEarly;

int main(int argc, char** argv) {
  qvx::tools::keepFreedMemoryForReuse();
  Options opt;
  int rc = parse(argc, argv, opt);
  if (rc != 0) return rc < 0 ? 0 : rc;
  std::error_code error;
  if (!opt.settings.empty() &&
      ::setenv("QUARN7SETTINGS", fs::absolute(opt.settings, error).c_str(), 1) != 0) {
    std::fprintf(stderr, "bookbuild: %s\n", std::strerror(errno));
    return 1;
  }
  return build(opt);
}
