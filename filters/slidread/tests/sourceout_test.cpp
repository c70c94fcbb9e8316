// The plain source reader, the output writer and the fatal exit.
#include <gtest/gtest.h>

#include <cstring>

#include "countingfiles.h"
#include "qvx/j7j.h"
#include "qvx/slid/byteorder.h"
#include "qvx/slid/sourceout.h"
#include "slidtest.h"

namespace qvx::slid {
namespace {

using filt::test::TempDir;
using namespace test;

// Runs the byte reader, the output writer and the fatal exit inside a conversion, over 5000
// repeatable bytes kept in a temporary directory. The bodies handed to RunInConversion collect
// what they read in outer variables, which are compared once the run is over. A body that returns
// gives the result 0, so the error codes expected in the failure tests come from a conversion that
// ended before the rest of its body ran. FilesClose must come before the output is compared, since
// bytes may still wait in a buffer. The byte-order test needs no conversion.
class SourceAndOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    source = dir.file("slides.txt");
    output = dir.file("slides.icf");
    filt::test::writeFile(source, text);
  }
  TempDir dir;
  const std::string text = SeededBytes(5000, 21);
  std::string source, output;
};

TEST_F(SourceAndOutput, PushedBackBytesComeBackNewestFirst) {
  std::string read, back, after;
  RunInConversion(dir, [&] {
    SourceOpen(source.c_str());
    for (int i = 0; i < 10; ++i) read += static_cast<char>(SourceGetByte());
    // The remainder keeps each value between 0 and 250, so none can be mistaken for the -1 that
    // marks the end.
    for (int i = 0; i < 600; ++i) SourceUngetByte(i % 251);
    // Ten bytes read less 600 pushed back would be -590; the position is expected to stop at 0.
    EXPECT_EQ(FileTell(SourceHandle()), 0);  // pushed-back bytes are unread
    for (int i = 0; i < 600; ++i) back += static_cast<char>(SourceGetByte());
    after += static_cast<char>(SourceGetByte());
    FilesClose();
  });
  std::string expected;
  // The last value pushed was 599 % 251 = 97, so the expected bytes start at 97, run down to 0 and
  // go on from 250.
  for (int i = 599; i >= 0; --i) expected += static_cast<char>(i % 251);
  EXPECT_EQ(read, text.substr(0, 10));
  EXPECT_EQ(back, expected);
  EXPECT_EQ(after, text.substr(10, 1));
}

TEST_F(SourceAndOutput, SeekingTheSourceToTheStartAfter3000BytesReadsItAgain) {
  std::string first, fromEnd, direct;
  int64_t told = 0;
  RunInConversion(dir, [&] {
    SourceOpen(source.c_str());
    for (int i = 0; i < 3000; ++i) SourceGetByte();
    SourceUngetByte('z');
    EXPECT_EQ(FileSeekFromStart(SourceHandle(), 0), 0);
    first += static_cast<char>(SourceGetByte());  // the push-back is dropped
    told = FileTell(SourceHandle());
    // Three bytes before the end of 5000 is 4997, so the loop below gets three bytes and then -1.
    EXPECT_EQ(FileSeekFromEnd(SourceHandle(), 3), 4997);
    for (int c = SourceGetByte(); c != -1; c = SourceGetByte()) fromEnd += static_cast<char>(c);
    FileSeekFromStart(SourceHandle(), 100);
    SourceGetByte();
    direct.resize(50);
    // The seek to 100 and one byte read leave the reader at 101. The block covers 101 to 150 and
    // the next single byte is 151, so block and byte reads must share one position.
    EXPECT_EQ(FileRead(SourceHandle(), direct.data(), 50), 50);  // from where the reader stands
    EXPECT_EQ(SourceGetByte(), static_cast<unsigned char>(text[151]));
    FilesClose();
  });
  EXPECT_EQ(first, text.substr(0, 1));
  EXPECT_EQ(told, 1);
  EXPECT_EQ(fromEnd, text.substr(4997));
  EXPECT_EQ(direct, text.substr(101, 50));
}

TEST_F(SourceAndOutput, OutputGathersItsBytesAndKeepsThemAtTheEnd) {
  int32_t result = RunInConversion(dir, [&] {
    OutputOpen(output.c_str());
    for (unsigned char c : text.substr(0, 3000)) OutputPutByte(c);
    // The position has to include bytes that still wait in the buffer. The block written next must
    // land behind them, or the comparison of the whole file fails.
    EXPECT_EQ(FileTell(OutputHandle()), 3000);
    FileWrite(text.data() + 3000, 2000);
    FilesClose();
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(filt::test::readFile(output), text);
}

TEST_F(SourceAndOutput, AFailedWriteGives4AndAWriteOfNothingGives10) {
  for (auto faultAndCode : {std::pair{WriteFault::Fails, J7J_ERR_WRITE_ICF},
                            std::pair{WriteFault::WritesNothing, J7J_ERR_DISK_FULL}}) {
    WriteFault fault = faultAndCode.first;
    int32_t code = faultAndCode.second;
    // The counts outlive a conversion, so this clears the fault set in the previous round, which
    // would otherwise already be active while the output is opened.
    WatchFile("");
    int32_t result = RunInConversion(dir, [&] {
      OutputOpen(output.c_str());
      Counts().writeFault = fault;
      for (int i = 0; i < 3000; ++i) OutputPutByte('a');
      ADD_FAILURE() << "the full buffer's write did not end the conversion";
    }, CountingTable());
    EXPECT_EQ(result, code);
    EXPECT_FALSE(filt::test::fileExists(output));
  }
}

TEST_F(SourceAndOutput, FatalExitKeepsTheOutputOnlyFor12AndAlwaysDeletesTheTemporaryFile) {
  for (int32_t code : {J7J_ERR_CONVERSION, J7J_ERR_INVALID_DOC, J7J_ERR_MEMORY}) {
    std::string temporary = dir.file("slides.tmp");
    filt::test::writeFile(temporary, "scratch");
    // Counted before the run, so a source or output left open by the fatal exit shows up as a
    // difference afterwards.
    int descriptors = filt::test::OpenDescriptors();
    int32_t result = RunInConversion(dir, [&] {
      SourceOpen(source.c_str());
      OutputOpen(output.c_str());
      OutputSetTempFile(temporary.c_str());
      OutputPutByte('x');
      FatalExit(code);
    });
    EXPECT_EQ(result, code);
    EXPECT_EQ(filt::test::fileExists(output), code == J7J_ERR_CONVERSION) << code;
    EXPECT_FALSE(filt::test::fileExists(temporary));
    EXPECT_EQ(filt::test::OpenDescriptors(), descriptors);
  }
}

TEST_F(SourceAndOutput, AMissingSourceGives1) {
  int32_t result = RunInConversion(dir, [&] { SourceOpen(dir.file("missing.txt").c_str()); });
  EXPECT_EQ(result, J7J_ERR_OPEN_SOURCE);
}

TEST(ByteOrder, BothOrdersAndTheDoubleCopies) {
  // Order 0 takes the low byte first and order 1 the high byte first: 12 34 reads as 0x3412 or
  // 0x1234. F6 FF with the low byte first is 0xFFF6, which is -10 signed and 65526 unsigned.
  const unsigned char bytes[4] = {0x12, 0x34, 0xF6, 0xFF};
  EXPECT_EQ(GetWord16(bytes, 0), 0x3412);
  EXPECT_EQ(GetWord16(bytes + 2, 0), -10);
  EXPECT_EQ(GetUWord16(bytes + 2, 0), 0xFFF6);
  EXPECT_EQ(GetWord16(bytes, 1), 0x1234);
  EXPECT_EQ(GetWord32(bytes, 0), static_cast<int32_t>(0xFFF63412));
  EXPECT_EQ(GetWord32(bytes, 1), 0x1234F6FF);
  unsigned char out[4];
  PutWord32(0x1234F6FF, out, 1);
  EXPECT_EQ(std::memcmp(out, bytes, 4), 0);
  PutWord16(-10, out, 0);
  EXPECT_EQ(GetWord16(out, 0), -10);
  EXPECT_EQ(BytesToDouble(DoubleToBytes(-1234.5)), -1234.5);
}

}  // namespace
}  // namespace qvx::slid
