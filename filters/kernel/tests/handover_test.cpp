// The hand-over of a conversion that finds its filter library busy to the
// helper program: whole and block conversions, the caller's status routine,
// what the helper receives, and a helper that is absent or killed. After
// every case the test's TMPDIR is empty, the events are gone and no child is
// left.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>

#include "filter_test_support.h"
#include "process_support.h"
#include "qvx/j7j.h"
#include "qvx/qvxerror.h"

namespace qvx::filt::test {
namespace {

using ConvertInst = int32_t(QVX_STDCALL*)(intptr_t, const char*, const char*, const char*,
                                          const char* const*, J7JStatusInstFn);

struct Message {
  int number;
  std::string text;
};

void CollectMessage(void* context, uint32_t, int number, const char*, const char* text) {
  static_cast<std::vector<Message>*>(context)->push_back({number, text ? text : ""});
}

class HandOver : public ::testing::Test {
 protected:
  HandOver() { QvxSetErrorSink(&CollectMessage, &messages); }
  ~HandOver() override { QvxSetErrorSink(nullptr, nullptr); }

  void TearDown() override {
    EXPECT_EQ(tmp.dir().names(), std::vector<std::string>{});
    EXPECT_EQ(ChildPids(), std::vector<pid_t>{});
    for (const std::string& name : events) EXPECT_FALSE(SemaphoreOpens(name)) << name;
  }

  // Reads the event names out of the running hand-over's shared block.
  void NoteEvents() {
    std::vector<std::string> names = SharedBlockEventNames(tmp.dir().path());
    if (!names.empty()) events = names;
  }

  int32_t Convert(const FilterModule& filter, Progress& progress, const std::string& first,
                  const std::string& second, const std::vector<std::string>& options,
                  const char* version = "0") {
    OptionList list(options);
    return filter.as<ConvertInst>("iJ7Jto")(ProgressInstance(progress), first.c_str(),
                                            second.c_str(), version, list.data(), &CallProgress);
  }

  std::vector<int> Numbers() const {
    std::vector<int> numbers;
    for (const Message& message : messages) numbers.push_back(message.number);
    return numbers;
  }

  TempDir work;  // made before TMPDIR moves to the test's own folder
  TmpDirScope tmp;
  std::vector<std::string> events;
  std::vector<Message> messages;
};

TEST_F(HandOver, ASecondConversionRunsInTheHelperAndGivesTheSameBif) {
  FilterModule filter("bifwrite.DLL");
  writeFile(work.file("held.bif"), kBifHead);
  writeFile(work.file("second.bif"), kBifHead);
  BusyLibrary busy(filter, BinFile("sample.icf"), work.file("held.bif"),
                   SampleOptions(work, "held.fpi"), "00850");
  ASSERT_TRUE(busy.held());
  std::vector<int32_t> reports;
  bool helperRan = false;
  Progress progress = [&](int32_t percent) {
    reports.push_back(percent);
    helperRan = helperRan || !ChildPids().empty();
    NoteEvents();
    return 0;
  };
  EXPECT_EQ(Convert(filter, progress, BinFile("sample.icf"), work.file("second.bif"),
                    SampleOptions(work, "second.fpi"), "00850"),
            J7J_OK);
  EXPECT_EQ(busy.release(), J7J_OK);
  EXPECT_TRUE(helperRan);
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back(), 100);
  EXPECT_EQ(events.size(), 2u);
  EXPECT_EQ(readFile(work.file("second.bif")), readFile(work.file("held.bif")));
}

TEST_F(HandOver, TheCallersAnswerGoesBackToTheHelper) {
  FilterModule filter("j7jtestt.DLL");
  writeFile(work.file("in.icf"), patternBytes(3000));
  for (int32_t answer : {0, -1}) {
    SCOPED_TRACE(answer);
    BusyLibrary busy(filter, work.file("in.icf"), work.file("held"));
    ASSERT_TRUE(busy.held());
    int reports = 0;
    Progress progress = [&](int32_t) {
      ++reports;
      NoteEvents();
      return answer;
    };
    EXPECT_EQ(Convert(filter, progress, work.file("in.icf"), work.file("second"), {}),
              answer == -1 ? J7J_CANCELED : J7J_OK);
    if (answer == 0) {
      EXPECT_GT(reports, 1);
    }
  }
}

TEST_F(HandOver, AddressOptionsStayHereAndTheSubDisplayBecomesStars) {
  FilterModule filter("j7jtestt.DLL");
  writeFile(work.file("in.icf"), "text");
  BusyLibrary busy(filter, work.file("in.icf"), work.file("held"));
  ASSERT_TRUE(busy.held());
  Progress progress = [&](int32_t) { return 0; };
  EXPECT_EQ(Convert(filter, progress, work.file("in.icf"), work.file("second"),
                    {"/errormsghandle=1234", "/GEX99", "-subdispLAY=1F", "/Keep", "-gexlower",
                     "/SUBDISP=0"}),
            J7J_OK);
  const std::string out = readFile(work.file("second"));
  EXPECT_EQ(out.find("errormsghandle"), std::string::npos) << out;
  EXPECT_EQ(out.find("GEX"), std::string::npos) << out;
  EXPECT_EQ(out.find("gex"), std::string::npos) << out;
  EXPECT_NE(out.find(":/Keep\n"), std::string::npos) << out;
  size_t first = out.find(":**\n");
  ASSERT_NE(first, std::string::npos) << out;
  EXPECT_NE(out.find(":**\n", first + 1), std::string::npos) << out;  // both display options
}

TEST_F(HandOver, WhatDoesNotFitTheBlockIsRefusedWithAMessage) {
  BlockFilter blocks("j7jtestt.DLL");
  const FilterModule& filter = blocks.module;
  writeFile(work.file("in.icf"), "text");
  BusyLibrary busy(filter, work.file("in.icf"), work.file("held"));
  ASSERT_TRUE(busy.held());
  struct Case {
    const char* what;
    std::string first;
    std::vector<std::string> options;
  };
  const std::vector<Case> cases = {
      {"an option of 250 characters", work.file("in.icf"), {"/a", std::string(250, 'x')}},
      {"25 options", work.file("in.icf"), std::vector<std::string>(25, "/o")},
      {"a name of 2048 characters", std::string(2048, 'n'), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages.clear();
    Progress progress = [&](int32_t) { return 0; };
    EXPECT_EQ(Convert(filter, progress, c.first, work.file("second"), c.options), J7J_ERR_OPTION);
    EXPECT_EQ(blocks.Start(c.first, work.file("second"), c.options), 0);
    EXPECT_EQ(Numbers(), (std::vector<int>{7091, 7091}));
    EXPECT_FALSE(fileExists(work.file("second")));
  }
  // At the limits it fits.
  Progress progress = [&](int32_t) { return 0; };
  EXPECT_EQ(Convert(filter, progress, work.file("in.icf"), work.file("second"),
                    std::vector<std::string>(24, std::string(249, 'y'))),
            J7J_OK);
}

TEST_F(HandOver, APutOf10000BytesReachesTheHelperIn4096ByteBlocks) {
  BlockFilter filter("j7jtestt.DLL");
  writeFile(work.file("in.icf"), "text");
  BusyLibrary busy(filter.module, work.file("in.icf"), work.file("held"));
  ASSERT_TRUE(busy.held());
  intptr_t handle = filter.Start("stream.icf", work.file("blocks"), {"/XREADS"});
  ASSERT_GT(handle, 1);
  NoteEvents();
  filter.PutAll(patternBytes(10000), 10000, handle);
  EXPECT_EQ(filter.stop(handle), J7J_OK);
  EXPECT_EQ(readFile(work.file("blocks")), "R4096\nR4096\nR1808\n");
  EXPECT_EQ(filter.put("abc", 3, handle), 0);  // the record is gone
}

TEST_F(HandOver, BlockConversionsOfABusyLibraryMatchTheInProcessOnes) {
  {
    SCOPED_TRACE("to");
    BlockFilter filter("bifwrite.DLL");
    writeFile(work.file("held.bif"), kBifHead);
    writeFile(work.file("blocks.bif"), kBifHead);
    BusyLibrary busy(filter.module, BinFile("sample.icf"), work.file("held.bif"),
                     SampleOptions(work, "held.fpi"), "00850");
    ASSERT_TRUE(busy.held());
    intptr_t handle = filter.Start("stream.icf", work.file("blocks.bif"),
                                   SampleOptions(work, "blocks.fpi"), "00850");
    ASSERT_GT(handle, 1);
    NoteEvents();
    filter.PutAll(readFile(BinFile("sample.icf")), 3000, handle);
    EXPECT_EQ(filter.stop(handle), J7J_OK);
    EXPECT_EQ(busy.release(), J7J_OK);
    EXPECT_EQ(readFile(work.file("blocks.bif")), readFile(work.file("held.bif")));
  }
  {
    SCOPED_TRACE("from");
    BlockFilter filter("j7jtestf.DLL");
    writeFile(work.file("source"), "x");
    BusyLibrary busy(filter.module, work.file("source"), work.file("held.icf"));
    ASSERT_TRUE(busy.held());
    intptr_t handle = filter.Start(work.file("source"), "stream.icf", {"/XRAW=25"});
    ASSERT_GT(handle, 1);
    std::string got;
    EXPECT_EQ(filter.GetAll(5, 10, handle, got), (std::vector<int32_t>{10, 10, 5, 0, 0}));
    EXPECT_EQ(got, "abcdefghijklmnopqrstuvwxy");
    EXPECT_EQ(filter.stop(handle), J7J_OK);
  }
}

TEST_F(HandOver, AMissingHelperGives16AtOnce) {
  TempDir alone;
  std::filesystem::copy_file(BinModule("j7jtestt.DLL"), alone.file("j7jtestt.so"));
  FilterModule filter(alone.file("j7jtestt.so"));
  ASSERT_TRUE(filter.loaded());
  writeFile(work.file("in.icf"), "text");
  BusyLibrary busy(filter, work.file("in.icf"), work.file("held"));
  ASSERT_TRUE(busy.held());
  Progress progress = [&](int32_t) { return 0; };
  EXPECT_EQ(Convert(filter, progress, work.file("in.icf"), work.file("second"), {}),
            J7J_ERR_INTERNAL);
  auto start = filter.as<J7JStartBlocksFn>(J7J_ENTRY_START_BLOCKS);
  EXPECT_EQ(start("stream.icf", work.file("blocks").c_str(), "0", nullptr, nullptr), 0);
  EXPECT_EQ(Numbers(), (std::vector<int>{7090, 7090}));
  EXPECT_NE(messages[0].text.find(alone.file("j7jmt32w")), std::string::npos);
}

TEST_F(HandOver, AKilledHelperGives16AndLeavesTheOutputAsItWas) {
  FilterModule filter("j7jtestt.DLL");
  writeFile(work.file("in.icf"), patternBytes(20000));
  writeFile(work.file("second"), kBifHead);
  BusyLibrary busy(filter, work.file("in.icf"), work.file("held"));
  ASSERT_TRUE(busy.held());
  int64_t grownTo = 0;
  Progress progress = [&](int32_t percent) {
    NoteEvents();
    std::vector<pid_t> children = ChildPids();
    if (percent >= 50 && !children.empty()) {
      struct stat info {};
      if (::stat(work.file("second").c_str(), &info) == 0) grownTo = info.st_size;
      ::kill(children.front(), SIGKILL);
    }
    return 0;
  };
  EXPECT_EQ(Convert(filter, progress, work.file("in.icf"), work.file("second"), {"/XPASS2"}),
            J7J_ERR_INTERNAL);
  EXPECT_GT(grownTo, static_cast<int64_t>(kBifHead.size()));
  EXPECT_EQ(readFile(work.file("second")), kBifHead);
  EXPECT_EQ(Numbers(), std::vector<int>{7090});

  // A block conversion whose helper is killed: Put answers 0, Stop 16.
  messages.clear();
  BlockFilter blocks("j7jtestt.DLL");
  intptr_t handle = blocks.Start("stream.icf", work.file("blocks"));
  ASSERT_GT(handle, 1);
  EXPECT_EQ(blocks.put("abc", 3, handle), 0);
  NoteEvents();
  ASSERT_EQ(ChildPids().size(), 1u);
  ::kill(ChildPids().front(), SIGKILL);
  EXPECT_EQ(blocks.put("def", 3, handle), 0);
  EXPECT_EQ(blocks.stop(handle), J7J_ERR_INTERNAL);
  EXPECT_EQ(Numbers(), std::vector<int>{7090});
}

}  // namespace
}  // namespace qvx::filt::test
