// Block-streaming conversion in this process: the stream put in blocks, the
// output taken in buffers, and what Stop leaves.
#include <gtest/gtest.h>

#include "filter_test_support.h"
#include "process_support.h"
#include "qvx/j7j.h"

namespace qvx::filt::test {
namespace {

// Runs block conversions of loaded plug-ins inside the test process. Start gives a handle, put
// feeds a "to" converter or get drains a "from" converter, and stop ends the stream and answers
// the conversion's code. Errors in between show up at stop, because put answers 0 even after the
// conversion has failed. The handle value 1 marks a conversion run here, so the tests compare
// against it before they trust what follows.
constexpr intptr_t kInProcess = 1;

TEST(BlockStream, TheWriteFilterFedInBlocksGivesItsWholeFileBif) {
  BlockFilter filter("bifwrite.DLL");
  ASSERT_TRUE(filter.start && filter.put && filter.stop);
  const std::string stream = readFile(BinFile("sample.icf"));
  ASSERT_FALSE(stream.empty());
  TempDir wholeDir;
  writeFile(wholeDir.file("doc.bif"), kBifHead);
  OptionList options(SampleOptions(wholeDir, "doc.fpi"));
  auto whole = filter.module.as<J7JConvertFn>(J7J_ENTRY_TO);
  ASSERT_EQ(whole(BinFile("sample.icf").c_str(), wholeDir.file("doc.bif").c_str(), "00850",
                  options.data(), nullptr),
            J7J_OK);
  const std::string expected = readFile(wholeDir.file("doc.bif"));

  // Size 1 puts a block boundary after each byte, and 7 puts boundaries at uneven places, so a
  // converter that relied on where blocks end would give a different file from the whole-file run.
  for (size_t size : {size_t{1}, size_t{7}, size_t{4000}}) {
    SCOPED_TRACE(size);
    TempDir dir;
    writeFile(dir.file("doc.bif"), kBifHead);
    // The stream's name is never opened: its bytes come from the blocks.
    intptr_t handle = filter.Start(dir.file("absent.icf"), dir.file("doc.bif"),
                                   SampleOptions(dir, "doc.fpi"), "00850");
    ASSERT_EQ(handle, kInProcess);
    filter.PutAll(stream, size, handle);
    EXPECT_EQ(filter.stop(handle), J7J_OK);
    EXPECT_EQ(readFile(dir.file("doc.bif")), expected);
  }
}

TEST(BlockStream, AnEmptyPutReturnsWhenTheConverterAsksForMore) {
  BlockFilter filter("j7jtestt.DLL");
  TempDir dir;
  intptr_t handle = filter.Start("stream.icf", dir.file("out"));
  ASSERT_EQ(handle, kInProcess);
  // An empty block must neither hang the caller nor count as the end of the stream: the "abc" put
  // afterwards still has to reach the output.
  EXPECT_EQ(filter.put("", 0, handle), 0);
  EXPECT_EQ(filter.put("", 0, handle), 0);
  EXPECT_EQ(filter.put("abc", 3, handle), 0);
  EXPECT_EQ(filter.stop(handle), J7J_OK);
  const std::string out = readFile(dir.file("out"));
  EXPECT_EQ(out.substr(out.size() - 4), "\nabc");  // after the argument lines
}

TEST(BlockStream, CallsOutsideAStreamChangeNothing) {
  BlockFilter to("j7jtestt.DLL");
  BlockFilter from("j7jtestf.DLL");
  char buffer[16] = {};
  // Before any Start.
  EXPECT_EQ(to.put("abc", 3, kInProcess), 0);
  EXPECT_EQ(from.get(buffer, sizeof buffer, kInProcess), 0);
  EXPECT_EQ(to.stop(kInProcess), 0);
  // After the conversion ended by itself (its output can't be opened), and
  // with handles that are not the stream's.
  TempDir dir;
  // Start still succeeds although the folder does not exist. The failure stays hidden from the
  // puts and comes out as the code of stop.
  intptr_t handle = to.Start("stream.icf", dir.file("no/such/folder/out"));
  ASSERT_EQ(handle, kInProcess);
  EXPECT_EQ(to.put("abc", 3, handle), 0);
  EXPECT_EQ(to.put("def", 3, handle), 0);
  EXPECT_EQ(to.put("abc", 3, 0), 0);
  EXPECT_EQ(to.put("abc", 3, 12345), 0);
  EXPECT_EQ(to.stop(handle), J7J_ERR_OPEN_SOURCE);
  // The number is the same as before, but stop has ended the stream, so the put finds nothing to
  // feed.
  EXPECT_EQ(to.put("abc", 3, handle), 0);
  EXPECT_EQ(dir.names(), std::vector<std::string>{});
}

TEST(BlockStream, OneWriteComesOutInPiecesOfTheCallersBuffer) {
  BlockFilter filter("j7jtestf.DLL");
  TempDir dir;
  writeFile(dir.file("source"), "x");
  intptr_t handle = filter.Start(dir.file("source"), "stream.icf", {"/XRAW=25"});
  ASSERT_EQ(handle, kInProcess);
  std::string got;
  std::vector<int32_t> counts = filter.GetAll(6, 10, handle, got);
  // The 25 bytes of one write leave in buffers of 10, as 10 + 10 + 5. Further gets at the end of
  // the stream answer 0 and do not block.
  EXPECT_EQ(counts, (std::vector<int32_t>{10, 10, 5, 0, 0, 0}));
  EXPECT_EQ(got, "abcdefghijklmnopqrstuvwxy");
  EXPECT_EQ(filter.stop(handle), J7J_OK);
}

TEST(BlockStream, StopAnswersTheConversionsCode) {
  struct Case {
    const char* option;
    int32_t result;
  };
  for (const Case& c : {Case{"/XNONE", J7J_OK}, Case{"/XFAIL=9", J7J_ERR_INVALID_DOC},
                        Case{"/XFAIL=5", J7J_INVALID_DATA}}) {
    SCOPED_TRACE(c.option);
    BlockFilter filter("j7jtestt.DLL");
    TempDir dir;
    intptr_t handle = filter.Start("stream.icf", dir.file("out"), {c.option});
    ASSERT_EQ(handle, kInProcess);
    // The 17 bytes go in as 5, 5, 5 and 2. A converter that fails early must not block these puts.
    filter.PutAll("some stream bytes", 5, handle);
    EXPECT_EQ(filter.stop(handle), c.result);
  }
}

TEST(BlockStream, StopMidStreamLeavesNoThreadOrFileAndTheNextStartRunsHere) {
  BlockFilter from("j7jtestf.DLL");
  BlockFilter to("j7jtestt.DLL");
  TempDir dir;
  writeFile(dir.file("source"), patternBytes(50000));
  // The baseline is taken after both plug-ins are loaded, so a later difference comes from
  // conversions and not from loading.
  const int tasks = TaskCount();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    intptr_t handle =
        from.Start(dir.file("source"), dir.file("stream.icf"), {"/XTEMP=2", "/XSPILL"});
    ASSERT_EQ(handle, kInProcess);
    char buffer[100];
    // Taking 100 of 50000 source bytes leaves the converter in mid-stream, which is why the stop
    // below answers J7J_CANCELED.
    EXPECT_EQ(from.get(buffer, sizeof buffer, handle), 100);
    EXPECT_GT(TaskCount(), tasks);
    EXPECT_EQ(from.stop(handle), J7J_CANCELED);
    EXPECT_EQ(TaskCount(), tasks);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"source"});
  }
  // "To": a Stop ends the stream, and the converter finishes what it got.
  intptr_t handle = to.Start("stream.icf", dir.file("out"), {"/XTEMP=1"});
  ASSERT_EQ(handle, kInProcess);
  to.PutAll("first half", 4, handle);
  EXPECT_EQ(to.stop(handle), J7J_OK);
  EXPECT_EQ(TaskCount(), tasks);
  const std::string out = readFile(dir.file("out"));
  // Eleven characters are the newline that ends the argument lines plus the ten bytes of "first
  // half".
  EXPECT_EQ(out.substr(out.size() - 11), "\nfirst half");
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"out", "source"}));
}

}  // namespace
}  // namespace qvx::filt::test
