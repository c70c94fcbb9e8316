// bookbuild as a user runs it: a text notebook with relative names, settings
// in a folder of the test, a DLL directory holding the real recogniser and
// pass-through read filter and, for the write filter and the converter, the
// recording stand-in steered through the environment.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "qvx/buildcmn/notebook.h"
#include "qvx/buildcmn/oswrap.h"
#include "qvx/rulesio.h"
#include "runprogram.h"
#include "tempdir.h"

namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// What one run of the program left behind. The exit value starts at -1, which none of the tests
// expects, so an outcome that was never filled in cannot pass.
struct Outcome {
  int exit = -1;
  std::string out, err;
  // Splits standard output at its newlines. The newline at the end makes no extra empty entry, so
  // back() is the last line printed. Empty output gives an empty list, on which back() must not be
  // called.
  Strings outLines() const {
    Strings lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

// A file that is not there gives an empty string and no error, so a test sees it as text that was
// not found.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// Each test gets a fixture object of its own, and with it a fresh tree of folders. Tests may
// therefore delete the dictionary or rewrite the settings without disturbing one another.
class Bookbuild : public ::testing::Test {
 protected:
  Bookbuild() {
    root = dir.str();
    for (const char* sub : {"install", "store", "docs", "rules", "books", "work"})
      fs::create_directories(root + "/" + sub);
    // The recogniser and the read filter are the built libraries, linked into the install folder
    // under their own names.
    const std::string bin = QVX_BIN_DIR;
    const std::string fake = std::string(QVX_BMFAKE_DIR) + "/bmfake.so";
    fs::create_symlink(bin + "/probedoc.so", root + "/install/probedoc.so");
    fs::create_symlink(bin + "/w200f32w.so", root + "/install/w200f32w.so");
    // The write filter and the converter are one and the same library under two names. It is
    // steered by the BMFAKE_ variables that tests pass as extra environment.
    fs::create_symlink(fake, root + "/install/bifwrite.so");
    fs::create_symlink(fake, root + "/install/libbookconv.so");
    // Plain text is enough for the builds here to succeed. The test of the closing line removes
    // this file to bring about the message about a missing dictionary.
    dir.write("install/US.DIC", "a dictionary stands here");
    // The folders are absolute and lie inside the test's tree, so the relative names in the
    // notebook lead to files made here: guide.boo becomes books/guide.boo under root.
    dir.write("store/quarn7-defaults.ini",
              "BookLang=ENU\nCodePage=850\nDocumentDir=" + root + "/docs/\nRuleDir=" + root +
                  "/rules/\nBookDir=" + root + "/books/\nWorkDir=" + root + "/work/\n");
    // The literal is split because a hex escape takes in every hex digit that follows: written
    // together, the D of DID1 would become part of \x1d.
    dir.write("docs/guide.icf", "\x1b\x1d" "DID1\x1d\x1e" "text\n");
    writeRules(root + "/rules/guide.rul");
    // The document, rules and book names are relative on purpose, so a successful build also shows
    // that the settings' folders were used.
    notebook = dir.write("guide.txt",
                         "<NotebookFile>\n"
                         "<Document Name = guide.icf>\n"
                         "<Rules File Name = guide.rul>\n"
                         "<Book File Name = guide.boo>\n"
                         "<Title Page = Title Page>\n"
                         "<Book Title = A Guide>\n"
                         "<Language = U.S. English>\n"
                         "<Codepage = 850>\n"
                         "<Start Skim ? = No>\n");
  }

  // Writes a small rules file with one topic, for the style "Heading 1". It is a void function of
  // its own because ASSERT_EQ returns from the function it stands in, which a constructor does not
  // allow.
  static void writeRules(const std::string& path) {
    auto* rules = static_cast<RULESDATA*>(_Q7Calloc(1, sizeof(RULESDATA)));
    InitRULESDATA(rules);
    // The same code page as in the notebook and in the default settings.
    rules->ulCodePage = 850;
    TOPICDATA* heading = AllocateTopicData();
    std::strcpy(heading->pInspecData->szStyleName, "Heading 1");
    // From here on the heading hangs in the list of rules; nothing below frees it separately.
    AddTopicLinkedListItem(&rules->pTopicData[0], heading);
    ASSERT_EQ(WriteRulesFileData(path.c_str(), rules, 0), 0);
    FreeRULESDATA(rules);
  }

  // Runs bookbuild with the arguments and extra environment; standard
  // output and error go to files (never a terminal: plain progress lines).
  Outcome run(const Strings& args, const Strings& extraEnv = {}) {
    Strings argv{std::string(QVX_BIN_DIR) + "/bookbuild"};
    argv.insert(argv.end(), args.begin(), args.end());
    // Points the program at the test's install folder, so it loads the linked libraries and finds
    // US.DIC there. The variables of the single test are added after it.
    Strings env{"QUARN7BIN=" + root + "/install/"};
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    qvx::test::ProgramRun ran = qvx::test::RunProgram(argv, env, {"QUARN7", "BMFAKE_", "XDG_RUNTIME_DIR"}, root);
    Outcome result;
    result.exit = ran.exit;
    result.out = ran.out;
    result.err = ran.err;
    return result;
  }

  Strings settingsArgs() const { return {"--settings", root + "/store"}; }
  // The ordinary run: the test's settings, then the extra options, then the fixture's notebook.
  // Tests with a notebook of their own call run instead, since two notebooks are a usage error.
  Outcome build(const Strings& extraArgs = {}, const Strings& extraEnv = {}) {
    Strings args = settingsArgs();
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    args.push_back(notebook);
    return run(args, extraEnv);
  }
  // Lists what lies in the settings' WorkDir. A build makes its own folder there and removes it at
  // the end, so the list is empty after an ordinary or a cancelled build and has one entry after
  // --debug.
  Strings workFolders() const {
    Strings names;
    for (const auto& e : fs::directory_iterator(root + "/work")) names.push_back(e.path().filename());
    return names;
  }

  qvx::test::TempDir dir;
  std::string root, notebook;
};

// Both spellings must give the same help. Only key parts are looked for, so the wording around
// them can change without breaking the test.
TEST_F(Bookbuild, HelpDocumentsTheProgram) {
  for (const char* flag : {"--help", "-h"}) {
    Outcome r = run({flag});
    EXPECT_EQ(r.exit, 0) << flag;
    EXPECT_EQ(r.err, "") << flag;
    for (const char* part : {"usage: bookbuild", "--settings", "--work-dir", "--debug", "--quick",
                             "--reader", "--version", "Ctrl-C", "Exit status", "130"})
      EXPECT_NE(r.out.find(part), std::string::npos) << flag << ": " << part;
  }
}

TEST_F(Bookbuild, VersionIsOneLine) {
  Outcome r = run({"--version"});
  EXPECT_EQ(r.exit, 0);
  // rfind with position 0 can match only at the very start, so this asks whether the text begins
  // with the name. Later tests use the same form.
  EXPECT_TRUE(r.out.rfind("bookbuild ", 0) == 0) << r.out;
  EXPECT_EQ(r.outLines().size(), 1u) << r.out;
  EXPECT_EQ(r.err, "");
}

// A usage error is one line that says what is wrong and where help is, not
// the whole help.
TEST_F(Bookbuild, WrongUsageIsOneLineAndExitsWith2) {
  const struct {
    Strings args;
    const char* line;
  } cases[] = {
      {{}, "bookbuild: no notebook given; try 'bookbuild --help'\n"},
      {{"--frobnicate", "x.txt"}, "bookbuild: unknown option --frobnicate; try 'bookbuild --help'\n"},
      {{"a.txt", "b.txt"}, "bookbuild: one notebook only; try 'bookbuild --help'\n"},
      {{"--work-dir"}, "bookbuild: --work-dir needs a folder; try 'bookbuild --help'\n"},
  };
  // Standard error is compared as a whole, so a second line or a full help text would fail the
  // case. Standard output must stay empty.
  for (const auto& c : cases) {
    Outcome r = run(c.args);
    EXPECT_EQ(r.exit, 2) << c.line;
    EXPECT_EQ(r.err, c.line);
    EXPECT_EQ(r.out, "");
  }
}

// The notebook's relative names are found in the settings' folders: the
// real recogniser opens the document, the rules library reads the rules.
// Output that is not a terminal gets plain lines, no bar or terminal
// controls, and ends with where the book is.
TEST_F(Bookbuild, BuildsTheNotebooksBookShowingProgress) {
  Outcome r = build();
  EXPECT_EQ(r.exit, 0) << r.out << r.err;
  // The number in front is the progress value that was last reported when the status came. The
  // whole list is compared, so a missing, added or reordered line fails.
  EXPECT_EQ(r.outLines(), (Strings{"[  0%] QVX1099W The book build has started.",
                                   "[  1%] QVX1009W Reading the source document.",
                                   "[ 37%] QVX1002W Converting the document into the book input format.",
                                   "[100%] QVX1101W The book was built successfully.",
                                   "book: " + root + "/books/guide.boo"}));
  // Carriage return and escape are the characters with which the bar is drawn and erased; neither
  // may reach a file.
  EXPECT_EQ(r.out.find_first_of("\r\x1b"), std::string::npos);
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(workFolders().empty());  // the build's own folder went with its files
}

// A second user of the same machine builds after the first, with the
// run-time folder left to /tmp (no XDG_RUNTIME_DIR): nothing the first
// user's build left behind shuts the second out. The second user is
// "nobody", reached with setpriv; that needs root.
TEST_F(Bookbuild, ASecondUserBuildsAfterTheFirst) {
  // The first build runs as the user of the test, so that whatever it leaves in the run-time
  // folder is there for the second user to meet.
  Outcome first = run({"--settings", root + "/store", notebook}, {});
  ASSERT_EQ(first.exit, 0) << first.out << first.err;
  // The skip comes after the first build, so that part is checked even where the user cannot be
  // changed.
  if (getuid() != 0 || !fs::exists("/usr/bin/setpriv"))
    GTEST_SKIP() << "a second user needs root and setpriv to become nobody";

  // The same number as in the setpriv arguments below; the two must stay equal.
  const uid_t nobody = 65534;
  // Others may now read and enter the tree but not write to its top folder. What the second user
  // has to write goes to the three folders made next.
  fs::permissions(root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  for (const char* sub : {"store2", "work2", "books2"}) {
    fs::create_directories(root + "/" + sub);
    // Ownership is handed over while the test still runs as root; nobody could not take the
    // folders over.
    ASSERT_EQ(chown((root + "/" + sub).c_str(), nobody, nobody), 0);
  }
  // Documents and rules are shared with the first user; the books and the work files go to the
  // second user's own folders.
  dir.write("store2/quarn7-defaults.ini",
            "BookLang=ENU\nCodePage=850\nDocumentDir=" + root + "/docs/\nRuleDir=" + root +
                "/rules/\nBookDir=" + root + "/books2/\nWorkDir=" + root + "/work2/\n");
  Strings argv{"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
               std::string(QVX_BIN_DIR) + "/bookbuild", "--settings", root + "/store2", notebook};
  // run always starts bookbuild itself, so this call goes to RunProgram directly: here setpriv is
  // the program and bookbuild one of its arguments. HOME leads to a folder that nobody owns.
  qvx::test::ProgramRun second = qvx::test::RunProgram(
      argv, {"QUARN7BIN=" + root + "/install/", "HOME=" + root + "/store2"},
      {"QUARN7", "BMFAKE_", "XDG_RUNTIME_DIR", "HOME"}, root);
  EXPECT_EQ(second.exit, 0) << second.out << second.err;
  EXPECT_EQ(second.err, "");
  EXPECT_NE(second.out.find("[100%] QVX1101W The book was built successfully."), std::string::npos)
      << second.out;
  struct stat st {};
  ASSERT_EQ(stat((root + "/store2/quarn7/settings.ini").c_str(), &st), 0);
  // The owner of the new settings file shows that the build really ran as nobody; a build still
  // running as root would have passed the checks above.
  EXPECT_EQ(st.st_uid, nobody);
}

// The notebook file is generated from the fixture's text notebook, so both forms carry the same
// names and must lead to the same book.
TEST_F(Bookbuild, ReadsANotebookFileToo) {
  const std::string bbo = root + "/guide.bbo";
  ASSERT_EQ(GenNoteBookFromText(notebook.c_str(), bbo.c_str()), 0);
  Outcome r = run({"--settings", root + "/store", bbo});
  EXPECT_EQ(r.exit, 0) << r.out << r.err;
  ASSERT_FALSE(r.outLines().empty());
  EXPECT_EQ(r.outLines().back(), "book: " + root + "/books/guide.boo");
}

TEST_F(Bookbuild, ExitStatusFollowsTheEndStatus) {
  const struct {
    const char* code;
    int exit;
    const char* lastLine;
  } cases[] = {
      {"-5088", 130, "[  0%] QVX1103W The book build was cancelled."},
      {"5090", 1, "[fail] QVX1105W The book build ended because of an error. Failure code: 5090."},
      {"-5108", 1, "[fail] QVX1105W The book build ended because of an error. Failure code: 5108."},
  };
  // The cases run one after the other in the same tree, so a failed or cancelled build must not
  // hinder the next.
  for (const auto& c : cases) {
    Outcome r = build({}, {std::string("BMFAKE_CONVERTER_CODE=") + c.code});
    EXPECT_EQ(r.exit, c.exit) << c.code;
    ASSERT_FALSE(r.outLines().empty()) << c.code;
    EXPECT_EQ(r.outLines().back(), c.lastLine);
  }
}

TEST_F(Bookbuild, CtrlCCancelsTheBuild) {
  Outcome r = build({}, {"BMFAKE_INTERRUPT_AT_POLL=1"});
  EXPECT_EQ(r.exit, 130) << r.out << r.err;
  ASSERT_FALSE(r.outLines().empty());
  EXPECT_EQ(r.outLines().back(), "[  0%] QVX1103W The book build was cancelled.");
  // The notice that the build is being cancelled goes to standard error, while the end status
  // stands on standard output.
  EXPECT_NE(r.err.find("cancelling the build"), std::string::npos) << r.err;
  EXPECT_TRUE(workFolders().empty());
}

// A failed build's messages, then one closing line: what failed, its
// message number and where to look (for a dictionary: the language, the
// file the language table names and the folder looked in).
TEST_F(Bookbuild, AFailedBuildEndsWithOneClosingLine) {
  // Everything else stays as in the successful build, so the missing dictionary is the only cause
  // of the failure.
  fs::remove(root + "/install/US.DIC");
  Outcome r = build();
  EXPECT_EQ(r.exit, 1);
  EXPECT_EQ(r.outLines().back(),
            "[fail] QVX1105W The book build ended because of an error. Failure code: 1.");
  std::istringstream err(r.err);
  Strings lines;
  for (std::string line; std::getline(err, line);) lines.push_back(line);
  // Exactly two lines: the message itself and the closing line. The ASSERT also guards the two
  // indexes below.
  ASSERT_EQ(lines.size(), 2u) << r.err;
  EXPECT_EQ(lines[0], "QVX5096E The dictionary of the book's language is not installed.");
  // The language comes from the language table, the brackets hold the first error and the failure
  // code. The text is compared only up to the semicolon.
  EXPECT_TRUE(lines[1].rfind("bookbuild: failed: no dictionary of U.S. English (ENU) "
                             "(QVX5096E, failure code 1); ", 0) == 0) << lines[1];
  // The rest of the line is checked by its facts alone: the file from the table, the folder looked
  // in and the variable that sets it.
  for (std::string part : {std::string("US.DIC"), root + "/install/", std::string("QUARN7BIN")})
    EXPECT_NE(lines[1].find(part), std::string::npos) << part;
}

// Each failure before the build names its own fault, never a damaged file
// for a name that is missing or a file that is not there.
TEST_F(Bookbuild, MissingNamesAndFilesGetTheirOwnMessages) {
  // The lines that all cases share. Each case adds its own and leaves out or spoils one name, so
  // the message can be traced to it.
  const std::string head = "<NotebookFile>\n<Language = U.S. English>\n";
  const struct {
    const char* what;
    std::string lines;
    std::string message;   // the first line of standard error
    const char* closing;   // the start of the closing line
  } cases[] = {
      {"no rules name", "<Document Name = guide.icf>\n<Book File Name = guide.boo>\n",
       "QVX1212E The notebook does not name its rules file.",
       "bookbuild: failed: the notebook (QVX1212E); "},
      {"no document name", "<Rules File Name = guide.rul>\n<Book File Name = guide.boo>\n",
       "QVX1212E The notebook does not name its document.",
       "bookbuild: failed: the notebook (QVX1212E); "},
      {"no rules file",
       "<Document Name = guide.icf>\n<Rules File Name = none.rul>\n<Book File Name = g.boo>\n",
       "QVX0536E The rules file " + root + "/rules/none.rul cannot be opened: No such file or directory.",
       "bookbuild: failed: the rules (QVX0536E); "},
      {"a document name of 100,000 characters",
       "<Document Name = " + std::string(100000, 'd') + ">\n<Rules File Name = guide.rul>\n",
       "QVX1208E The path ddd", "bookbuild: failed: a path (QVX1208E); "},
  };
  for (const auto& c : cases) {
    // Each round writes the same file again, so only the notebook of the current case is there.
    dir.write("case.txt", head + c.lines);
    Outcome r = run({"--settings", root + "/store", root + "/case.txt"});
    EXPECT_EQ(r.exit, 1) << c.what;
    EXPECT_EQ(r.out, "") << c.what;  // no build started
    std::istringstream err(r.err);
    std::string first, closing;
    std::getline(err, first);
    std::getline(err, closing);
    // The first line is cut to the length of the expected text. That lets the case with the long
    // path give only its beginning, while a line that is too short still fails.
    EXPECT_EQ(first.substr(0, c.message.size()), c.message) << c.what;
    // Even a name of 100,000 characters must give a message line of at most 256 characters.
    EXPECT_LE(first.size(), 256u) << c.what;
    EXPECT_TRUE(closing.rfind(c.closing, 0) == 0) << c.what << ": " << closing;
    EXPECT_EQ(r.err.find("damaged"), std::string::npos) << c.what;
  }
}

// A book folder that does not exist is made, as the work folder is; one
// that cannot be made says why.
TEST_F(Bookbuild, TheBooksFolderIsMadeOrTheReasonGiven) {
  // The book's name is left out here, so that each of the two notebooks can add its own.
  const std::string lines = "<NotebookFile>\n<Document Name = guide.icf>\n"
                            "<Rules File Name = guide.rul>\n<Language = U.S. English>\n";
  // Two levels are missing, so making only the last folder would not be enough.
  dir.write("new.txt", lines + "<Book File Name = new/shelf/guide.boo>\n");
  Outcome made = run({"--settings", root + "/store", root + "/new.txt"});
  EXPECT_EQ(made.exit, 0) << made.out << made.err;
  EXPECT_TRUE(fs::is_directory(root + "/books/new/shelf"));

  // A plain file in the folder's place stops even root from making it; withheld access rights
  // would not, and the test may run as root.
  dir.write("books/plain", "a file where a folder should be");
  dir.write("bad.txt", lines + "<Book File Name = plain/guide.boo>\n");
  Outcome r = run({"--settings", root + "/store", root + "/bad.txt"});
  EXPECT_EQ(r.exit, 1);
  // The comparison ends at the colon, because the reason after it is the system's text.
  EXPECT_TRUE(r.err.rfind("QVX1214E The folder " + root + "/books/plain cannot be made: ", 0) == 0)
      << r.err;
  EXPECT_NE(r.err.find("bookbuild: failed: a folder (QVX1214E); "), std::string::npos) << r.err;
}

TEST_F(Bookbuild, DebugModeKeepsTheWorkFolder) {
  Outcome r = build({"--debug"});
  EXPECT_EQ(r.exit, 0) << r.out << r.err;
  Strings folders = workFolders();
  // An ASSERT, because the next line reads the first entry. The folder's name is taken from the
  // directory and not fixed by the test.
  ASSERT_EQ(folders.size(), 1u);
  const std::string kept = root + "/work/" + folders[0];
  EXPECT_NE(r.err.find("QVX1036W Debug mode: the work files of this build are named BW000000."),
            std::string::npos) << r.err;
  EXPECT_NE(r.err.find("the work files are kept in " + kept), std::string::npos) << r.err;
  // The work file carries the name that the debug message announced, inside the folder that was
  // kept.
  EXPECT_TRUE(fs::exists(kept + "/BW000000.bif"));
}

TEST_F(Bookbuild, StartsTheReaderOnTheFinishedBookWhenAsked) {
  const std::string report = root + "/reader.txt";
  // The old settings are read before the file is written again, so the folders stay and only the
  // reader's program and its parameter are added.
  dir.write("store/quarn7-defaults.ini",
            readAll(root + "/store/quarn7-defaults.ini") + "Skim4Path=" + QVX_BMFAKE_DIR +
                "/bmfakereader\nSkim4Parms=" + report + "\n");
  Outcome r = build({"--reader"});
  EXPECT_EQ(r.exit, 0) << r.out << r.err;
  // The reader may still be starting when bookbuild has ended, so the test waits for its report,
  // at most 500 times 10 ms, or 5 seconds. If none comes, the check below fails on an empty text.
  for (int i = 0; i < 500 && !fs::exists(report); ++i) usleep(10000);
  std::string lines = readAll(report);
  // The reader must be given the full path of the finished book, not the relative name in the
  // notebook.
  EXPECT_NE(lines.find("arg:" + root + "/books/guide.boo\n"), std::string::npos) << lines;
}

// The name has 120 + 1 + 120 + 4 = 245 characters, which is below the limit of 256. Only with the
// books folder in front does it become too long, so the test reaches the check of the joined path.
TEST_F(Bookbuild, APathTooLongForItsFieldStopsBeforeTheBuild) {
  dir.write("long.txt", "<NotebookFile>\n<Document Name = guide.icf>\n<Rules File Name = guide.rul>\n"
                        "<Book File Name = " + std::string(120, 'b') + "/" + std::string(120, 'c') +
                        ".boo>\n");
  Outcome r = run({"--settings", root + "/store", root + "/long.txt"});
  EXPECT_EQ(r.exit, 1);
  EXPECT_NE(r.err.find("QVX1208E The path " + root + "/books/"), std::string::npos) << r.err;
  // No status line was printed, so the build had not started when the path was refused.
  EXPECT_EQ(r.out, "");
}

}  // namespace
