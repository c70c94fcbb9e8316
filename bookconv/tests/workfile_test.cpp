// The work-file layer: the open-file list, prescan names, failures.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "convtest.h"
#include "workfiles/workfile.h"

using namespace qvx::conv;

namespace {

// Checks the work-file layer through the state's linked list of open files: opening adds a node at
// the head, closing takes it out, and closing all empties the list and returns how many files it
// closed. The fixture gives a test its own converter state, message log and temporary folder, so
// list and log start empty. Failures are observed twice, as an abort code and as a logged message
// whose number is the negated code.
class WorkFiles : public testing::Test {
 protected:
  convtest::StateScope scope;
  convtest::MessageLog log;
  convtest::TempFolder folder;
  Q7FileNode*& list() { return scope.state().openFiles; }
};

TEST_F(WorkFiles, CloseAllOnAnEmptyListClosesNothingAndSaysNothing) {
  EXPECT_EQ(Q7Fcloseall(scope.state()), 0);
  EXPECT_TRUE(log.written.empty());
}

TEST_F(WorkFiles, OpenFilesStayListedNewestFirstUntilClosed) {
  FILE* a = Q7Fopen(scope.state(), folder.file("a").c_str(), "w+b");
  FILE* b = Q7Fopen(scope.state(), folder.file("b").c_str(), "w+b");
  ASSERT_NE(list(), nullptr);
  EXPECT_EQ(list()->fhFile, b);
  EXPECT_EQ(list()->pNextNode->fhFile, a);
  Q7Fclose(scope.state(), b);
  EXPECT_EQ(list()->fhFile, a);
  EXPECT_EQ(list()->pNextNode, nullptr);
  // Closing b has already unlinked it, so a alone is left to count.
  EXPECT_EQ(Q7Fcloseall(scope.state()), 1);
  EXPECT_EQ(list(), nullptr);
}

// A stream opened with plain fopen has no node, yet Q7Fclose still accepts it and returns 0; the
// listed file must keep its place.
TEST_F(WorkFiles, ClosingAStreamThatIsNotListedLeavesTheListAlone) {
  FILE* listed = Q7Fopen(scope.state(), folder.file("listed").c_str(), "w+b");
  FILE* other = std::fopen(folder.file("other").c_str(), "w+b");
  EXPECT_EQ(Q7Fclose(scope.state(), other), 0);
  ASSERT_NE(list(), nullptr);
  EXPECT_EQ(list()->fhFile, listed);
  EXPECT_EQ(list()->pNextNode, nullptr);
  Q7Fcloseall(scope.state());
}

TEST_F(WorkFiles, FileThatCannotBeOpenedEndsWith5038AndItsPath) {
  // The subfolder "missing" is never created, so the open fails whatever the mode.
  std::string path = folder.file("missing/x.fif");
  EXPECT_EQ(convtest::abortCodeOf([&] { Q7Fopen(scope.state(), path.c_str(), "r"); }), 5038);
  ASSERT_NE(log.find(-5038), nullptr);
  EXPECT_EQ(log.find(-5038)->text, path);
  EXPECT_EQ(list(), nullptr);
}

// fclose releases a stream even when its last write fails: the stream must
// leave the list first, so that no one closes it again.
TEST_F(WorkFiles, FailingCloseTakesTheFileOffTheListThenEndsWith5040) {
  // On Linux /dev/full opens normally but refuses writes for lack of space. The short text stays
  // in the stream's buffer, so the error first appears when closing flushes it.
  FILE* full = Q7Fopen(scope.state(), "/dev/full", "w");
  std::fputs("buffered bytes that cannot be written", full);
  EXPECT_EQ(convtest::abortCodeOf([&] { Q7Fclose(scope.state(), full); }), 5040);
  EXPECT_EQ(log.count(-5040), 1);
  EXPECT_EQ(list(), nullptr);
  // A count of 0 shows that the failed stream is not closed a second time.
  EXPECT_EQ(Q7Fcloseall(scope.state()), 0);
}

TEST_F(WorkFiles, PrescanFilesAreNamedByTheirNumber) {
  struct Case {
    int16_t number;
    const char* instance;
    const char* name;
  };
  // The number becomes one digit after ".ft", so 4 gives ".ft4" while 12 leaves a bare ".ft"; a
  // null instance falls back to "~qvxbibo".
  const Case cases[] = {
      {0, "BW000001", "BW000001.ft0"},
      {4, "BW000001", "BW000001.ft4"},
      {9, "BW000001", "BW000001.ft9"},
      {12, "BW000001", "BW000001.ft"},  // no digit beyond 9
      {1, nullptr, "~qvxbibo.ft1"},
  };
  for (const Case& c : cases) {
    Q7BookInfo info{};
    info.szWorkDir = folder.path().c_str();
    info.szInstanceID = c.instance;
    scope.state().info = &info;
    FILE* f = Q7Tmpfile(scope.state(), c.number);
    EXPECT_TRUE(folder.exists(c.name)) << c.name;
    Q7Fclose(scope.state(), f);
  }
}

// An unset folder gives the bare name, and a slash is added just where the folder lacks one:
// "/tmp/work/" and "/tmp/work" lead to the same place.
TEST_F(WorkFiles, WorkFileNamesJoinFolderBaseNameAndExtension) {
  Q7BookInfo info{};
  info.szInstanceID = "BW000003";
  EXPECT_EQ(buildFileName(info, ".fif"), "BW000003.fif");
  info.szWorkDir = "/tmp/work/";
  EXPECT_EQ(buildFileName(info, ".int"), "/tmp/work/BW000003.int");
  info.szWorkDir = "/tmp/work";
  info.szInstanceID = nullptr;
  EXPECT_EQ(buildFileName(info, ".fp1"), "/tmp/work/~qvxbibo.fp1");
}

}  // namespace
