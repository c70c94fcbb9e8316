// The sample notebook built by bookbuild as a user runs it: its document is
// the sample intermediate stream (type 200, through the pass-through read
// filter); the install folder holds the built modules and a small English
// dictionary compiled for the test. The book that comes out is read back
// with the reader stand-in, which knows the book only from its documented
// layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "runprogram.h"
#include "tempdir.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// The numbers of the messages written as "QVX1234E text".
std::vector<int> MessageNumbers(const std::string& text) {
  std::vector<int> numbers;
  static const std::regex message("QVX([0-9]{4})[EW]");
  for (std::sregex_iterator it(text.begin(), text.end(), message), end; it != end; ++it)
    numbers.push_back(std::stoi((*it)[1]));
  return numbers;
}

// A fresh install folder (links to the built programs and modules, and the
// test's own dictionary), settings, work and book folders.
class SampleBuild : public ::testing::Test {
 protected:
  void SetUp() override {
    root = dir.str();
    for (const char* sub : {"install", "store", "work", "book"})
      fs::create_directories(root + "/" + sub);
    for (const auto& entry : fs::directory_iterator(bin)) {
      // The test brings its own dictionary; what the build made stays as it is.
      if (entry.path().extension() == ".DIC") continue;
      fs::create_symlink(entry.path(), root + "/install/" + entry.path().filename().string());
    }
    dir.write("store/quarn7-defaults.ini", ReadAll(bin + "/quarn7-defaults.ini") +
                                               "DocumentDir=" + bin + "/\nRuleDir=" + bin +
                                               "/\nBookDir=" + root + "/book/\nWorkDir=" +
                                               root + "/work/\n");
  }

  // The dictionary of U.S. English, compiled from a lemma list.
  void compileDictionary(const std::string& lemmas) {
    dir.write("en.txt", lemmas);
    qvx::test::ProgramRun dictc =
        qvx::test::RunProgram({bin + "/dictc", root + "/en.txt", root + "/install/US.DIC"}, {},
                              {}, root);
    ASSERT_EQ(dictc.exit, 0) << dictc.out << dictc.err;
  }

  qvx::test::ProgramRun build() {
    return qvx::test::RunProgram({bin + "/bookbuild", "--settings", root + "/store",
                                  std::string(QVX_SOURCE_DIR) + "/samples/sample-notebook.txt"},
                                 {"QUARN7BIN=" + root + "/install/"}, {"QUARN7"}, root);
  }

  qvx::test::ProgramRun read(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {bin + "/bookread", root + "/book/sample.boo"};
    argv.insert(argv.end(), args.begin(), args.end());
    return qvx::test::RunProgram(argv, {}, {}, root);
  }

  qvx::test::TempDir dir;
  std::string root;
  const std::string bin = QVX_BIN_DIR;
};

TEST_F(SampleBuild, BuildsABookWhoseWordsAreFoundByTheirBaseForms) {
  compileDictionary(
      "run\tverb\truns\tran\trunning\n"
      "book\tnoun\tbooks\n"
      "build\tverb\tbuilds\tbuilt\tbuilding\n"
      "keep\tverb\tkeeps\tkept\tkeeping\n");
  qvx::test::ProgramRun run = build();
  ASSERT_EQ(run.exit, 0) << run.out << run.err;
  // Every stage ran, in order, and no message of any stage came out.
  size_t at = 0;
  for (const char* status : {"QVX1002W", "QVX1012W", "QVX1014W", "QVX1016W", "QVX1018W",
                             "QVX1101W"}) {
    at = run.out.find(status, at);
    ASSERT_NE(at, std::string::npos) << status << "\n" << run.out;
  }
  EXPECT_TRUE(MessageNumbers(run.err).empty()) << run.err;
  ASSERT_TRUE(fs::exists(root + "/book/sample.boo"));
  EXPECT_TRUE(fs::is_empty(root + "/work")) << "work files left behind";

  qvx::test::ProgramRun toc = read({"toc"});
  ASSERT_EQ(toc.exit, 0) << toc.err;
  for (const char* heading : {"Welcome to the sample book", "Building a book", "Before a build",
                              "Options of the build"})
    EXPECT_NE(toc.out.find(heading), std::string::npos) << heading << "\n" << toc.out;

  // "Building a book" says "kept" and never "keep"; "Before a build" says
  // "Keep", the table of "Options of the build" "Keeps". The base form finds
  // all three, and so does each other form; the first topic has none.
  for (const char* word : {"keep", "kept"}) {
    qvx::test::ProgramRun found = read({"find", word});
    ASSERT_EQ(found.exit, 0) << found.err;
    EXPECT_NE(found.out.find("Building a book"), std::string::npos) << word << "\n" << found.out;
    EXPECT_NE(found.out.find("Before a build"), std::string::npos) << word << "\n" << found.out;
    EXPECT_NE(found.out.find("Options of the build"), std::string::npos) << word << "\n" << found.out;
    EXPECT_EQ(found.out.find("Welcome to the sample book"), std::string::npos) << word << "\n" << found.out;
  }
  // Words outside plain ASCII come through the converter into the book and
  // are found in any case.
  for (const char* word : {"café", "GRÖßE", "ørsted"}) {
    qvx::test::ProgramRun found = read({"find", word});
    ASSERT_EQ(found.exit, 0) << found.err;
    EXPECT_NE(found.out.find("Welcome to the sample book"), std::string::npos) << word << "\n" << found.out;
  }
  EXPECT_EQ(read({"find", "xyzzy"}).out, "");
}

TEST_F(SampleBuild, ADictionaryThatIsNoDictionaryEndsTheBuildAndLeavesNoBook) {
  dir.write("install/US.DIC", "placeholder");
  qvx::test::ProgramRun run = build();
  EXPECT_EQ(run.exit, 1) << run.out << run.err;
  // The converter gets to the book file builder, which cannot use the
  // placeholder, and the book is not built.
  EXPECT_NE(run.out.find("QVX1018W"), std::string::npos) << run.out;
  std::vector<int> messages = MessageNumbers(run.err);
  EXPECT_NE(std::find(messages.begin(), messages.end(), 5032), messages.end()) << run.err;
  for (int number : messages) {
    EXPECT_GE(number, 5000) << run.err;
    EXPECT_LT(number, 6000) << run.err;
  }
  EXPECT_NE(run.out.find("QVX1105W"), std::string::npos) << run.out;
  EXPECT_TRUE(fs::is_empty(root + "/book"));
}

}  // namespace
