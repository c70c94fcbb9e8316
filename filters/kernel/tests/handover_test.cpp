// The hand-over of a conversion that finds its filter library busy to the
// helper program: whole and block conversions, the caller's status routine,
// what the helper receives, and a helper that is absent or killed. After
// every case the test's TMPDIR is empty, the events are gone and no child is
// left.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>

#include "filter_test_support.h"
#include "process_support.h"
#include "qvx/j7j.h"
#include "qvx/qvxerror.h"

namespace qvx::filt::test {
namespace {

using ConvertInst = int32_t(QVX_STDCALL*)(intptr_t, const char*, const char*, const char*,
                                          const char* const*, J7JStatusInstFn);

// Keeps a filter library busy with one conversion and starts a second, which then has to run in
// the helper process. Whole conversions report back through a Progress callback in this process,
// and that is where the tests look at the live hand-over: its children, its event names and the
// target file. Block conversions show the hand-over by a handle above 1. Error messages collect in
// the fixture, and its TearDown checks that no temporary file, child or noted event has outlived
// the test.
struct Message {
  int number;
  std::string text;
};

// The context is the fixture's message list. A null text is stored as empty, since a std::string
// cannot be built from a null pointer.
void CollectMessage(void* context, uint32_t, int number, const char*, const char* text) {
  static_cast<std::vector<Message>*>(context)->push_back({number, text ? text : ""});
}

class HandOver : public ::testing::Test {
 protected:
  HandOver() { QvxSetErrorSink(&CollectMessage, &messages); }
  // The sink holds a pointer to a member, so it is removed before the members are destroyed.
  ~HandOver() override { QvxSetErrorSink(nullptr, nullptr); }

  // Runs when the test body's locals, among them the BusyLibrary, are already gone but the
  // fixture's folders still exist, so what is found here is truly left over.
  void TearDown() override {
    EXPECT_EQ(tmp.dir().names(), std::vector<std::string>{});
    EXPECT_EQ(ChildPids(), std::vector<pid_t>{});
    for (const std::string& name : events) EXPECT_FALSE(SemaphoreOpens(name)) << name;
  }

  // Reads the event names out of the running hand-over's shared block.
  void NoteEvents() {
    std::vector<std::string> names = SharedBlockEventNames(tmp.dir().path());
    // An empty answer does not replace names noted earlier. They must last until TearDown, when
    // the shared block itself is gone.
    if (!names.empty()) events = names;
  }

  // Calls the entry variant that takes an instance value, and passes the caller's Progress through
  // it so that CallProgress can find it again. Both the Progress and the option list must live
  // until the call returns.
  int32_t Convert(const FilterModule& filter, Progress& progress, const std::string& first,
                  const std::string& second, const std::vector<std::string>& options,
                  const char* version = "0", const char* entry = "iJ7Jto") {
    OptionList list(options);
    return filter.as<ConvertInst>(entry)(ProgressInstance(progress), first.c_str(),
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
  // The holding conversion has the same input but its own output and option file names, so the two
  // runs cannot overwrite each other and their results can be compared.
  BusyLibrary busy(filter, BinFile("sample.icf"), work.file("held.bif"),
                   SampleOptions(work, "held.fpi"), "00850");
  ASSERT_TRUE(busy.held());
  std::vector<int32_t> reports;
  bool helperRan = false;
  Progress progress = [&](int32_t percent) {
    reports.push_back(percent);
    // Once seen, the helper stays noted, because it may already have ended by the last report.
    helperRan = helperRan || !ChildPids().empty();
    NoteEvents();
    return 0;
  };
  EXPECT_EQ(Convert(filter, progress, BinFile("sample.icf"), work.file("second.bif"),
                    SampleOptions(work, "second.fpi"), "00850"),
            J7J_OK);
  // The held conversion has to finish before its output can serve as the expected file below.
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
  // Answer 0 lets the helper go on, and -1 cancels it. The library is made busy again for each
  // answer.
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
    // A cancelled conversion may stop at its first report, so more than one is expected only from
    // the run that goes on.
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
  // The options mix upper and lower case and both "/" and "-", and are recognised all the same.
  // The error handle and the two GEX options are not passed on, the two display options arrive as
  // stars, and /Keep arrives unchanged.
  EXPECT_EQ(Convert(filter, progress, work.file("in.icf"), work.file("second"),
                    {"/errormsghandle=1234", "/GEX99", "-subdispLAY=1F", "/Keep", "-gexlower",
                     "/SUBDISP=0"}),
            J7J_OK);
  const std::string out = readFile(work.file("second"));
  EXPECT_EQ(out.find("errormsghandle"), std::string::npos) << out;
  EXPECT_EQ(out.find("GEX"), std::string::npos) << out;
  EXPECT_EQ(out.find("gex"), std::string::npos) << out;
  EXPECT_NE(out.find(":/Keep\n"), std::string::npos) << out;
  // The converter dumps an argument as its position, a colon and the text, so this matches an
  // argument that is exactly two stars. The second search starts one character later to find the
  // other one.
  size_t first = out.find(":**\n");
  ASSERT_NE(first, std::string::npos) << out;
  EXPECT_NE(out.find(":**\n", first + 1), std::string::npos) << out;  // both display options
}

// The block's layout cuts options to 249 characters and takes 24: a call
// with more is carried out as the layout has it rather than refused, so its
// answer does not depend on whether the library is busy.
TEST_F(HandOver, LongAndManyOptionsAreCutToTheBlockNotRefused) {
  FilterModule filter("j7jtestt.DLL");
  writeFile(work.file("in.icf"), "text");
  BusyLibrary busy(filter, work.file("in.icf"), work.file("held"));
  ASSERT_TRUE(busy.held());
  Progress progress = [&](int32_t) { return 0; };
  // Two characters and 296 more make 298, which is 49 over the limit.
  const std::string longOption = "/L" + std::string(296, 'x');
  std::vector<std::string> many;
  // One more than the block takes, so /O25 is the first to be lost.
  for (int i = 1; i <= 25; ++i) many.push_back("/O" + std::to_string(i));
  struct Case {
    const char* what;
    std::vector<std::string> options;
    std::vector<std::string> arrive;  // the helper's converter sees these
    std::vector<std::string> absent;
  };
  // For the long option, the first 249 characters must be followed at once by the end of the line,
  // and the 250-character prefix must not occur. Together they fix the cut to the exact character.
  const std::vector<Case> cases = {
      {"a 298-character option", {"/a", longOption}, {":/a\n", ":" + longOption.substr(0, 249) + "\n"},
       {longOption.substr(0, 250)}},
      {"25 options", many, {":/O1\n", ":/O24\n"}, {":/O25\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Convert(filter, progress, work.file("in.icf"), work.file("second"), c.options), J7J_OK);
    const std::string out = readFile(work.file("second"));
    for (const std::string& text : c.arrive) EXPECT_NE(out.find(text), std::string::npos) << out;
    for (const std::string& text : c.absent) EXPECT_EQ(out.find(text), std::string::npos) << out;
  }
  // The cutting is silent: neither case reports an error.
  EXPECT_EQ(Numbers(), std::vector<int>{});
}

// A name the block cannot hold is refused: cut, it would name another file.
TEST_F(HandOver, ANameTheBlockCannotHoldIsRefusedWithAnError) {
  BlockFilter blocks("j7jtestt.DLL");
  // The whole and the block conversion below use this one loaded library, so making it busy once
  // affects both.
  const FilterModule& filter = blocks.module;
  writeFile(work.file("in.icf"), "text");
  BusyLibrary busy(filter, work.file("in.icf"), work.file("held"));
  ASSERT_TRUE(busy.held());
  Progress progress = [&](int32_t) { return 0; };
  const std::string name(2048, 'n');
  // The refusal differs by entry: the whole conversion answers an error code, while Start has none
  // to give and answers the null handle. Both report message -7091, and no target is created.
  EXPECT_EQ(Convert(filter, progress, name, work.file("second"), {}), J7J_ERR_OPTION);
  EXPECT_EQ(blocks.Start(name, work.file("second"), {}), 0);
  EXPECT_EQ(Numbers(), (std::vector<int>{-7091, -7091}));
  EXPECT_FALSE(fileExists(work.file("second")));
}

TEST_F(HandOver, APutOf10000BytesReachesTheHelperIn4096ByteBlocks) {
  BlockFilter filter("j7jtestt.DLL");
  writeFile(work.file("in.icf"), "text");
  BusyLibrary busy(filter.module, work.file("in.icf"), work.file("held"));
  ASSERT_TRUE(busy.held());
  // /XREADS makes the converter write down the size of the reads it gets instead of the bytes.
  intptr_t handle = filter.Start("stream.icf", work.file("blocks"), {"/XREADS"});
  ASSERT_GT(handle, 1);
  // Without a status routine there is no callback to note the event names from, so it is done
  // while the stream is open.
  NoteEvents();
  filter.PutAll(patternBytes(10000), 10000, handle);
  EXPECT_EQ(filter.stop(handle), J7J_OK);
  // One put is split at the block size: 4096 + 4096 + 1808 = 10000. The last piece is passed on
  // short and not padded.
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
    // The pieces of 3000 bytes do not line up with the 4096-byte blocks, and the output must not
    // depend on that.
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
    // The same 10, 10 and 5 as for a stream converted in process, so a caller cannot tell from the
    // counts where the conversion ran.
    EXPECT_EQ(filter.GetAll(5, 10, handle, got), (std::vector<int32_t>{10, 10, 5, 0, 0}));
    EXPECT_EQ(got, "abcdefghijklmnopqrstuvwxy");
    EXPECT_EQ(filter.stop(handle), J7J_OK);
  }
}

TEST_F(HandOver, AMissingHelperGives16AtOnce) {
  TempDir alone;
  // The helper is looked for beside the plug-in. A copy in a folder of its own has none there,
  // while the plug-in itself still loads.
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
  // One message for the whole conversion and one for Start, which answers 0 instead of a handle.
  EXPECT_EQ(Numbers(), (std::vector<int>{-7090, -7090}));
  EXPECT_NE(messages[0].text.find(alone.file("j7jmt32w")), std::string::npos);
}

// The helper is killed mid-conversion, after it has written to the target:
// the caller's target is given back as it was (a "to" output's head, a
// "from" output it overwrote), or removed when it was not there.
TEST_F(HandOver, AKilledHelperGives16AndLeavesTheTargetAsItWas) {
  struct Case {
    const char* filter;
    const char* entry;
    std::optional<std::string> before;  // the target's bytes, none when absent
    std::vector<std::string> options;
  };
  const std::vector<Case> cases = {
      {"j7jtestt.DLL", "iJ7Jto", kBifHead, {"/XPASS2"}},
      {"j7jtestf.DLL", "iJ7Jfrom", std::string(3000, 'o') + "an older intermediate file", {}},
      {"j7jtestf.DLL", "iJ7Jfrom", std::nullopt, {}},
  };
  writeFile(work.file("in.icf"), patternBytes(20000));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.entry) + (c.before ? " over a file" : " to a new file"));
    messages.clear();
    FilterModule filter(c.filter);
    // The case's index in the vector gives each one a target of its own. This works because c is a
    // reference to the element and not a copy.
    const std::string target = work.file("second-" + std::to_string(&c - cases.data()));
    if (c.before) writeFile(target, *c.before);
    BusyLibrary busy(filter, work.file("in.icf"), work.file("held"));
    ASSERT_TRUE(busy.held());
    bool written = false;
    Progress progress = [&](int32_t percent) {
      NoteEvents();
      std::vector<pid_t> children = ChildPids();
      // The kill waits until the conversion is at least half done, so that the target has been
      // touched. The child list is checked first because front() on an empty vector is undefined.
      if (percent >= 50 && !children.empty()) {
        // Looks at the target just before the kill. If the helper had not yet changed it, finding
        // it unchanged afterwards would prove nothing about giving it back.
        written = fileExists(target) && (!c.before || readFile(target) != *c.before);
        ::kill(children.front(), SIGKILL);
      }
      return 0;
    };
    EXPECT_EQ(Convert(filter, progress, work.file("in.icf"), target, c.options, "0", c.entry),
              J7J_ERR_INTERNAL);
    EXPECT_TRUE(written);
    // A target that was absent before must be absent again, and one that existed must still be
    // there.
    EXPECT_EQ(fileExists(target), c.before.has_value());
    if (c.before) {
      EXPECT_EQ(readFile(target), *c.before);
    }
    EXPECT_EQ(Numbers(), std::vector<int>{-7090});
    // Checked for each case here, since TearDown looks just once, after the last one.
    EXPECT_EQ(tmp.dir().names(), std::vector<std::string>{});
  }

  // A block conversion whose helper is killed: Put answers 0, Stop 16.
  messages.clear();
  BlockFilter blocks("j7jtestt.DLL");
  BusyLibrary busy(blocks.module, work.file("in.icf"), work.file("held"));
  ASSERT_TRUE(busy.held());
  intptr_t handle = blocks.Start("stream.icf", work.file("blocks"));
  ASSERT_GT(handle, 1);
  EXPECT_EQ(blocks.put("abc", 3, handle), 0);
  NoteEvents();
  // Exactly one child must exist, so the signal below goes to the helper and to no other process.
  ASSERT_EQ(ChildPids().size(), 1u);
  ::kill(ChildPids().front(), SIGKILL);
  // Put answers 0 with the helper alive or dead, so the caller learns of the loss from stop and
  // from the single -7090 message.
  EXPECT_EQ(blocks.put("def", 3, handle), 0);
  EXPECT_EQ(blocks.stop(handle), J7J_ERR_INTERNAL);
  EXPECT_EQ(Numbers(), std::vector<int>{-7090});
}

}  // namespace
}  // namespace qvx::filt::test
