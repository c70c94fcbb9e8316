// SendStatus: progress, the status number for the error writer, and the
// terminate word with and without a running conversion.
#include <gtest/gtest.h>

#include "qvx/buildcmn/status.h"
#include "testbuild.h"
#include "uirecorder.h"

using qvx::test::TestBuild;
using qvx::test::UiRecorder;

namespace {

// Stands in for the converter's unwinding.
struct Unwound {
  // The code the hook was given, carried out through the throw so the test can check it.
  int code;
};
int hookCalls = 0;
void throwingHook(int code) {
  // Counted before the throw, because nothing after the throw runs.
  ++hookCalls;
  throw Unwound{code};
}

class SendStatusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Counter and hook are shared by the whole process, so each test starts with both cleared.
    hookCalls = 0;
    QvxSetTerminateHook(nullptr);
  }
  void TearDown() override { QvxSetTerminateHook(nullptr); }
  TestBuild t;
  UiRecorder ui;
};

TEST_F(SendStatusTest, MovesTheBarAndWritesTheNumber) {
  EXPECT_EQ(SendStatus(&t.build, kQvxStatusPass0, 40), 0);
  EXPECT_EQ(ui.progress, std::vector<int>{40});
  ASSERT_EQ(ui.written.size(), 1u);
  EXPECT_EQ(ui.written[0].number, 1012);
  EXPECT_EQ(ui.written[0].component, "");
  EXPECT_EQ(ui.written[0].text, "");
  EXPECT_FALSE(t.marked()) << "a status is not a counted message";
}

TEST_F(SendStatusTest, TerminateWordCallsTheHookWithMinus5002) {
  EXPECT_EQ(QvxSetTerminateHook(throwingHook), nullptr);
  t.build.fTerminateProcess = 1;
  try {
    SendStatus(&t.build, kQvxStatusBookFile, 85);
    FAIL() << "the hook did not unwind";
  } catch (const Unwound& unwound) {
    // The hook gets the negative code itself, not a status number.
    EXPECT_EQ(unwound.code, -5002);
  }
  EXPECT_EQ(hookCalls, 1);
  // The hook never returns, so the word has to be cleared before the call or during the unwinding;
  // left set, it would end the next conversion too.
  EXPECT_EQ(t.build.fTerminateProcess, 0);
  // The cancel flag is the way out without a hook; with one it stays down.
  EXPECT_EQ(t.build.fAbortFlag, 0);
  EXPECT_TRUE(ui.progress.empty());
  EXPECT_TRUE(ui.written.empty()) << "nothing is shown";

  // The word is cleared: the next status goes through.
  SendStatus(&t.build, kQvxStatusBookFile, 85);
  EXPECT_EQ(hookCalls, 1);
  EXPECT_EQ(ui.written.size(), 1u);
}

TEST_F(SendStatusTest, TerminateWordWithoutHookBecomesACancel) {
  t.build.fTerminateProcess = 1;
  EXPECT_EQ(SendStatus(&t.build, kQvxStatusStart, 0), 0);
  EXPECT_EQ(t.build.fTerminateProcess, 0);
  EXPECT_EQ(t.build.fAbortFlag, 1);
  // A cancel does not swallow the status: the bar still moves and the number is still written.
  EXPECT_EQ(ui.progress, std::vector<int>{0});
  ASSERT_EQ(ui.written.size(), 1u);
  EXPECT_EQ(ui.written[0].number, 1099);
}

TEST_F(SendStatusTest, SetTerminateHookAnswersTheHookItReplaces) {
  EXPECT_EQ(QvxSetTerminateHook(throwingHook), nullptr);
  // The second call answers the hook set by the first and leaves none, so the terminate word below
  // ends in a cancel.
  EXPECT_EQ(QvxSetTerminateHook(nullptr), throwingHook);
  t.build.fTerminateProcess = 1;
  SendStatus(&t.build, kQvxStatusPass1, 56);
  EXPECT_EQ(hookCalls, 0);
  EXPECT_EQ(t.build.fAbortFlag, 1);
}

TEST_F(SendStatusTest, NoBuildRecordIsJustAStatus) {
  // Without a record there is no terminate word to look at; bar and number go out as usual.
  SendStatus(nullptr, kQvxEndDone, 100);
  EXPECT_EQ(ui.progress, std::vector<int>{100});
  EXPECT_EQ(ui.written.size(), 1u);
}

}  // namespace
