// Progress, temporary names and files, the tracked allocator, text.
#include <gtest/gtest.h>

#include <regex>

#include "filter_test_support.h"
#include "qvx/filt/services.h"
#include "qvx/filt/settings.h"
#include "qvx/filt/spill.h"

namespace qvx::filt {
namespace {

using test::RunConversion;
using test::TempDir;

std::vector<int32_t> evenSteps(int from, int to) {
  std::vector<int32_t> steps;
  for (int percent = from; percent <= to; percent += 2) steps.push_back(percent);
  return steps;
}

TEST(Progress, EveryByteIsAStepOfAFiftyByteInput) {
  // The reports are kept outside the test and would otherwise still hold those of an earlier one.
  test::Status() = {};
  test::Call call;
  call.status = test::RecordStatusProc();
  std::vector<int32_t> afterInput;
  int percent = -1, pass = -1;
  RunConversion(
      [&](int, char**) {
        dspinit(50, 0, 2);
        for (int i = 0; i < 50; ++i) dspcheck(1);
        // A step back must neither lower the percentage nor send a report: the checks below still
        // find 50 and only the steps up to 50.
        dspcheck(-20);
        percent = GetCurrentPercentComplete();
        pass = GetConverterSidePassNumber();
        // Copied before dsppad(), which then reports 52 to 100 in steps of two.
        afterInput = test::Status().reports;
        dsppad();
        return 0;
      },
      call);
  EXPECT_EQ(percent, 50);
  EXPECT_EQ(pass, 2);
  std::vector<int32_t> expected = {0};
  for (int32_t step : evenSteps(2, 50)) expected.push_back(step);
  EXPECT_EQ(afterInput, expected);
  for (int32_t step : evenSteps(52, 100)) expected.push_back(step);
  EXPECT_EQ(test::Status().reports, expected);
}

TEST(Progress, NoDisplayOptionReportsNothing) {
  test::Status() = {};
  test::Call call;
  call.status = test::RecordStatusProc();
  RunConversion(
      [](int, char**) {
        // Set before dspinit(), so that even the first report, the 0 expected in the test above,
        // is held back.
        Settings().flags |= kFlagNoDisplay;
        dspinit(10, 0, 1);
        dspcheck(10);
        DispDotUpdate();
        dsppad();
        return 0;
      },
      call);
  EXPECT_TRUE(test::Status().reports.empty());
}

TEST(TempNames, MadeInTheTemplatesFolderAndReserved) {
  TempDir dir;
  std::string first, second;
  RunConversion([&](int, char**) {
    // Only the folder of the template goes into the name. The first call leaves an empty file
    // under the name it made, and the same template then has to give a different name.
    EXPECT_EQ(gen_fnam(dir.file("q3q99int.tmp"), first), 0);
    EXPECT_EQ(gen_fnam(dir.file("q3q99int.tmp"), second), 0);
    return 0;
  });
  std::regex form(dir.path() + "/WW[0-9]{6}\\.TMP");
  EXPECT_TRUE(std::regex_match(first, form)) << first;
  EXPECT_TRUE(std::regex_match(second, form)) << second;
  EXPECT_NE(first, second);
  EXPECT_TRUE(test::fileExists(first));
  EXPECT_EQ(test::readFile(first), "");
}

TEST(TempNames, AFolderWhereNothingCanBeMadeEndsTheSearch) {
  TempDir dir;
  // A plain file stands where a folder is needed, so no name can be made under it. The search has
  // to give up with -1 and leave the caller's string alone instead of trying number after number.
  test::writeFile(dir.file("plain"), "");
  std::string name = "untouched";
  int answer = 0;
  RunConversion([&](int, char**) {
    answer = gen_fnam(dir.file("plain") + "/q3q99int.tmp", name);
    return 0;
  });
  EXPECT_EQ(answer, -1);
  EXPECT_EQ(name, "untouched");
}

TEST(TempFiles, ListedFilesThatExistAreRemoved) {
  TempDir dir;
  test::writeFile(dir.file("a.tmp"), "a");
  test::writeFile(dir.file("keep"), "k");
  RunConversion([&](int, char**) {
    AddTempFileName(dir.file("a.tmp"));
    // A listed name whose file was never made is passed over; "keep" is not listed and stays.
    AddTempFileName(dir.file("never-made.tmp"));
    RemoveTempFiles();
    return 0;
  });
  EXPECT_EQ(dir.names(), std::vector<std::string>{"keep"});
}

TEST(TrackedAllocator, FreesWhatItKnowsAndIgnoresTheRest) {
  int local = 0;
  void* untracked = std::malloc(32);
  int heldAfterFree = -1, heldInside = -1;
  RunConversion([&](int, char**) {
    void* a = J7Jmalloc(10);
    void* b = J7Jmalloc(0);
    void* c = J7Jmalloc(1000);
    EXPECT_TRUE(a && b && c);
    J7Jfree(b);
    J7Jfree(b);  // twice: the second is not known any more
    J7Jfree(&local);
    J7Jfree(untracked);
    // No usable memory lies behind this address, so the allocator may look the pointer up but must
    // not read through it.
    J7Jfree(reinterpret_cast<void*>(5));
    J7Jfree(nullptr);
    // The answer is 1 for yes and not a count: a and c are both still held here.
    heldInside = J7JMemCheck();
    J7Jfree(a);
    J7Jfree(c);
    heldAfterFree = J7JMemCheck();
    J7Jmalloc(64);  // left for the end of the conversion
    return 0;
  });
  EXPECT_EQ(heldInside, 1);
  EXPECT_EQ(heldAfterFree, 0);
  EXPECT_EQ(J7JMemCheck(), 0);
  // Valid only because J7Jfree left this block alone; had it freed the block, this would be a
  // second free.
  std::free(untracked);
}

TEST(TrackedAllocator, FreeAllLeavesNothing) {
  for (int i = 0; i < 100; ++i) J7Jmalloc(static_cast<size_t>(i) * 3);
  EXPECT_EQ(J7JMemCheck(), 1);
  J7JFreeAll();
  EXPECT_EQ(J7JMemCheck(), 0);
}

TEST(Text, CaseInsensitiveFunctions) {
  struct Case {
    const char* text;
    const char* prefix;
    int result;
  };
  // The result is 1 when the text starts with the prefix, unlike the 0 of strcmp for equal texts.
  // The order of the two counts: "Helv" does not start with "helvetica".
  const Case prefixes[] = {{"Helvetica", "helv", 1}, {"Helv", "helvetica", 0},
                           {"ARIAL", "arial", 1},    {"", "", 1},
                           {"abc", "abd", 0}};
  for (const Case& c : prefixes) EXPECT_EQ(yn_strcmpi(c.text, c.prefix), c.result) << c.text;
  const char* text = "Hello World";
  EXPECT_EQ(strstri(text, "WORLD"), text + 6);
  EXPECT_EQ(strstri(text, "lo w"), text + 3);
  EXPECT_EQ(strstri(text, "worlds"), nullptr);
  EXPECT_EQ(to_up('q'), 'Q');
  EXPECT_EQ(to_up('Q'), 'Q');
  EXPECT_EQ(to_up(0xE4), 0xE4);
}

TEST(ShutDown, ClosesSpillBuffersAndFreesTheOptionTexts) {
  int reopened = -1;
  RunConversion([&](int, char**) {
    Settings().batchName = "book.bti";
    Settings().commandPairs.push_back({"a", "b"});
    int n = bufopen(64);
    bufput('x', n);
    GlobalShutDown();
    // Checked inside the conversion, so that the clearing is seen to be the work of
    // GlobalShutDown() and not of the conversion's end.
    EXPECT_TRUE(Settings().batchName.empty());
    EXPECT_TRUE(Settings().commandPairs.empty());
    reopened = bufopen(64);
    return 0;
  });
  // Buffer numbers start from 0 again, so the buffer that was still open at the shutdown no longer
  // holds a place.
  EXPECT_EQ(reopened, 0);
}

}  // namespace
}  // namespace qvx::filt
