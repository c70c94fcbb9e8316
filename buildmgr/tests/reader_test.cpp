// Starting the reader program, and the pipe name of a build process.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "bm.h"
#include "buildfixture.h"
#include "qvx/buildmgr.h"
#include "qvx/buildcmn/paths.h"

namespace qvx::test {
namespace {

using Strings = std::vector<std::string>;

// An id of up to seven digits stays whole; digits from the eighth on go behind a dot, and anything
// past three of those is dropped: 12345678901 gives 1234567.890 and loses its final 1. Id 0 has no
// pipe name.
TEST(PipeName, IsTheLetterBAndTheProcessIdInTwoParts) {
  const struct {
    unsigned long long id;
    const char* name;
  } cases[] = {
      {1234, "\\\\.\\PIPE\\B1234"},
      {1234567, "\\\\.\\PIPE\\B1234567"},
      {12345678, "\\\\.\\PIPE\\B1234567.8"},
      {123456789, "\\\\.\\PIPE\\B1234567.89"},
      {12345678901ull, "\\\\.\\PIPE\\B1234567.890"},  // at most three more digits
      {0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(bm::pipeNameFor(c.id), c.name) << c.id;

  char name[QVX_PIPE_NAME_SIZE];
  BuildPipeName(name);
  EXPECT_EQ(name, bm::pipeNameFor(static_cast<unsigned long long>(getpid())));
}

// A run of blanks separates words once. Quotes keep the blanks between them and are removed
// themselves, and an empty pair still counts as a word, while blanks alone give none.
TEST(ReaderParameters, AreWordsAndQuotedStretches) {
  EXPECT_EQ(bm::splitWords("/s  -x"), (Strings{"/s", "-x"}));
  EXPECT_EQ(bm::splitWords("\"my notes.txt\" last"), (Strings{"my notes.txt", "last"}));
  EXPECT_EQ(bm::splitWords("  "), Strings{});
  EXPECT_EQ(bm::splitWords("\"\""), Strings{""});
}

class Reader : public BuildFixture {
 protected:
  // What the test reader wrote, once it has (it runs on its own).
  Strings report(const std::string& path) {
    // Waits about five seconds at most (500 times 10 ms). Existence is enough, because the reader
    // renames its finished file into place. If it never appears, read() gives an empty text and
    // the caller's check of the lines fails.
    for (int i = 0; i < 500 && !std::filesystem::exists(path); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    Strings lines;
    std::string text = read(path);
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
      lines.push_back(text.substr(start, end - start));
    return lines;
  }
  // Reaps the reader, whose id it reported.
  static void reap(const Strings& lines) {
    // The reader is a child of this process, so it stays a zombie until waited for. Without a
    // "pid:" line nothing is waited for.
    for (const std::string& line : lines)
      if (line.rfind("pid:", 0) == 0) waitpid(std::stoi(line.substr(4)), nullptr, 0);
  }
};

TEST_F(Reader, StartsWithTheBookAsOneArgumentInAGroupOfItsOwn) {
  const std::string out = scratch.str() + "/reader.txt";
  const std::string readerDir = scratch.str() + "/reader home";
  std::filesystem::create_directories(readerDir);
  // The blank in the book's name shows that the book is passed as one argument without quotes,
  // ahead of the parameters.
  copyField(gen.szBookFName, sizeof gen.szBookFName, books + "/my book.boo");
  // The two leading blanks must be gone from the program name the reader reports.
  copyField(reader.szPath, sizeof reader.szPath, "  " + fakeReaderPath());
  // The report path comes last because the reader writes to its last argument.
  copyField(reader.szParms, sizeof reader.szParms, "/view \"" + out + "\"");
  copyField(reader.szWorkDir, sizeof reader.szWorkDir, readerDir);
  char before[4096];
  ASSERT_NE(getcwd(before, sizeof before), nullptr);

  EXPECT_EQ(StartSkim4(&build), 0);
  Strings lines = report(out);
  // Reaping comes before the checks, since a failed ASSERT leaves the test at once.
  reap(lines);
  // Four arguments, then the directory, the group and the process id.
  ASSERT_EQ(lines.size(), 7u) << ::testing::PrintToString(lines);
  EXPECT_EQ(lines[0], "arg:" + fakeReaderPath());
  EXPECT_EQ(lines[1], "arg:" + books + "/my book.boo");
  EXPECT_EQ(lines[2], "arg:/view");
  EXPECT_EQ(lines[3], "arg:" + out);
  EXPECT_EQ(lines[4], "cwd:" + readerDir);
  EXPECT_EQ(lines[5], "own-group:1");
  char after[4096];
  ASSERT_NE(getcwd(after, sizeof after), nullptr);
  EXPECT_STREQ(before, after);  // the caller's directory is never changed
  EXPECT_TRUE(rec.messages.empty());
}

// A reader named the Windows way is found as the system finds programs.
TEST_F(Reader, IsFoundByItsWindowsName) {
  const std::string out = scratch.str() + "/reader.txt";
  std::string dir = std::filesystem::path(fakeReaderPath()).parent_path().string();
  // The file on disk is bmfakereader, in lower case and without extension; argument zero still
  // keeps the spelling of the settings.
  copyField(reader.szPath, sizeof reader.szPath, dir + "/BMFAKEREADER.EXE");
  copyField(reader.szParms, sizeof reader.szParms, out);
  EXPECT_EQ(StartSkim4(&build), 0);
  Strings lines = report(out);
  reap(lines);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "arg:" + dir + "/BMFAKEREADER.EXE");
}

// Both failures write the same message, but a blank path answers 1 and a program that cannot be
// started answers 0.
TEST_F(Reader, WithoutAProgramWrites1068) {
  const struct {
    const char* path;
    uint16_t result;
    Strings inserts;
  } cases[] = {
      {"   ", 1, {"(the settings' Skim4Path is empty)"}},
      {"", 1, {"(the settings' Skim4Path is empty)"}},
      // The program, why it did not start, and the system's error number.
      {"/nowhere/QUIREPK.EXE", 0, {"/nowhere/QUIREPK.EXE (No such file or directory, error 2)"}},
  };
  for (const auto& c : cases) {
    // The recorder lives for the whole test, so the count of one holds only if each case starts
    // empty.
    rec.messages.clear();
    copyField(reader.szPath, sizeof reader.szPath, c.path);
    EXPECT_EQ(StartSkim4(&build), c.result) << c.path;
    ASSERT_EQ(rec.messages.size(), 1u) << c.path;
    EXPECT_EQ(rec.messages[0].number, -1068);
    EXPECT_EQ(rec.messages[0].inserts, c.inserts);
  }
}

}  // namespace
}  // namespace qvx::test
