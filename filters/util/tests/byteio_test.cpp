// Byte input and output: push-back, take-back, whole files, the end of the
// input, redirection.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "filter_test_support.h"
#include "qvx/filt/byteio.h"
#include "qvx/filt/oslayer.h"
#include "qvx/filt/services.h"
#include "qvx/filt/settings.h"

namespace qvx::filt {
namespace {

using test::Call;
using test::readFile;
using test::RunConversion;
using test::TempDir;
using test::writeFile;

std::string takeBack(int count) {
  std::string bytes;
  for (int i = 0; i < count; ++i) {
    int c = b_unput();
    if (c < 0) break;
    bytes += static_cast<char>(c);
  }
  return bytes;
}

void putAll(const std::string& bytes) {
  for (unsigned char c : bytes) b_putc(c);
}

TEST(PushBack, ReadsBackReversedAcrossMemoryAndSpill) {
  for (int count : {3000, 9000}) {
    SCOPED_TRACE(count);
    TempDir dir;
    std::string pushed = test::patternBytes(static_cast<size_t>(count));
    std::string read;
    bool spilledToFile = false;
    ASSERT_EQ(RunConversion([&](int, char**) {
                Settings().intermediateName = dir.file("x.icf");
                EXPECT_EQ(b_open(-1, -1, 4096), 0);
                for (unsigned char c : pushed) b_unget(c);
                spilledToFile = !dir.names().empty();
                for (int i = 0; i < count; ++i) read += static_cast<char>(b_getc());
                EXPECT_EQ(b_getc(), -1);
                return 0;
              }),
              0);
    EXPECT_EQ(read, std::string(pushed.rbegin(), pushed.rend()));
    // 1024 bytes in memory and 2048 in the spill buffer's memory: beyond
    // that the push-back spills to a file, which is gone afterwards.
    EXPECT_EQ(spilledToFile, count > 1024 + 2048);
    EXPECT_TRUE(dir.names().empty());
  }
}

TEST(TakeBack, StepsBackAcrossAWrittenOutBuffer) {
  struct Case {
    int written;
    int takenBack;
  };
  const Case cases[] = {{512, 257}, {600, 354}, {300, 300}, {100, 101}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.written << " - " << c.takenBack);
    TempDir dir;
    std::string out = dir.file("out.bin");
    std::string bytes = test::patternBytes(static_cast<size_t>(c.written));
    std::string back;
    ASSERT_EQ(RunConversion([&](int, char**) {
                int32_t file = J7Jopen(out, 2, 0);
                EXPECT_EQ(b_open(-1, file, 256), 0);
                putAll(bytes);
                back = takeBack(c.takenBack);
                putAll("XYZ");
                b_close();
                J7Jclose(file);
                return 0;
              }),
              0);
    size_t kept = static_cast<size_t>(std::max(0, c.written - c.takenBack));
    std::string expectedBack(bytes.rbegin(), bytes.rbegin() + (c.written - kept));
    EXPECT_EQ(back, expectedBack);
    EXPECT_EQ(readFile(out), bytes.substr(0, kept) + "XYZ");
  }
}

TEST(TakeBack, NeverTakesBackWhatWasInTheFileBefore) {
  TempDir dir;
  std::string out = dir.file("out.bif");
  writeFile(out, std::string(600, 'H'));
  RunConversion([&](int, char**) {
    int32_t file = J7Jopen(out, 4, 0);
    b_open(-1, file, 256);
    putAll(std::string(300, 'b'));
    EXPECT_EQ(takeBack(1000).size(), 300u);
    EXPECT_EQ(b_unput(), -1);
    b_close();
    J7Jclose(file);
    return 0;
  });
  EXPECT_EQ(readFile(out), std::string(600, 'H'));
}

// An output in the caller's table whose reads fail.
std::map<intptr_t, std::string> callerBytes;
int64_t callerAt = 0;
intptr_t memOpen(const char*, int32_t, int32_t) { return 7; }
int32_t failRead(intptr_t, void*, int32_t) { return -1; }
int32_t memWrite(intptr_t file, const void* buffer, int32_t count) {
  std::string& bytes = callerBytes[file];
  bytes.resize(std::max<size_t>(bytes.size(), static_cast<size_t>(callerAt + count)));
  std::memcpy(bytes.data() + callerAt, buffer, static_cast<size_t>(count));
  callerAt += count;
  return count;
}
int32_t memClose(intptr_t) { return 0; }
int64_t memSeek(intptr_t file, int64_t offset, int32_t origin) {
  int64_t base = origin == 0 ? 0 : origin == 1 ? callerAt
                                               : static_cast<int64_t>(callerBytes[file].size());
  callerAt = base + offset;
  return callerAt;
}

TEST(TakeBack, AFailedReadBackLosesNoOutput) {
  callerBytes.clear();
  callerAt = 0;
  const J7JIfsProc table[] = {reinterpret_cast<J7JIfsProc>(memOpen),
                              reinterpret_cast<J7JIfsProc>(failRead),
                              reinterpret_cast<J7JIfsProc>(memWrite),
                              reinterpret_cast<J7JIfsProc>(memClose),
                              reinterpret_cast<J7JIfsProc>(memSeek), nullptr};
  std::string bytes = test::patternBytes(512);
  Call call;
  call.ifs = table;
  ASSERT_EQ(RunConversion(
                [&](int, char**) {
                  int32_t file = J7Jopen("out", 2, 0);
                  b_open(-1, file, 256);
                  putAll(bytes);
                  EXPECT_EQ(takeBack(257).size(), 256u);  // the buffer in memory only
                  EXPECT_EQ(b_unput(), -1);
                  putAll("Z");
                  b_close();
                  return 0;
                },
                call),
            0);
  EXPECT_EQ(callerBytes[7], bytes.substr(0, 256) + "Z");
}

TEST(WholeFiles, EveryByteOfA200KiBFileInAndOut) {
  TempDir dir;
  std::string bytes = test::patternBytes(200 * 1024);
  writeFile(dir.file("in.bin"), bytes);
  std::string read;
  int64_t position = -1, counted = -1;
  RunConversion([&](int, char**) {
    int32_t in = J7Jopen(dir.file("in.bin"), 1, 0);
    int32_t out = J7Jopen(dir.file("out.bin"), 2, 0);
    EXPECT_EQ(b_open(in, out, 4096), 0);
    for (int c = b_getc(); c != -1; c = b_getc()) {
      read += static_cast<char>(c);
      b_putc(c);
    }
    position = b_pos();
    counted = BytesWritten();
    b_close();
    return 0;
  });
  EXPECT_EQ(read, bytes);
  EXPECT_EQ(position, 200 * 1024);
  EXPECT_EQ(counted, 200 * 1024);
  EXPECT_EQ(readFile(dir.file("out.bin")), bytes);
}

// Runs written at once and single bytes, in any mix, land in the file as a
// byte at a time would, across the swaps of the two output buffers, and the
// bytes can still be taken back across a buffer already written out.
TEST(RunOutput, RunsAndBytesMixAcrossBufferSwaps) {
  const std::vector<std::vector<int>> cases = {
      {0, 1, 255, 256, 700}, {256, 256, 256}, {1000}, {3, 1, 250, 2}};
  for (const std::vector<int>& runs : cases) {
    TempDir dir;
    std::string bytes = test::patternBytes(2000);
    std::string written, back;
    int64_t counted = -1;
    ASSERT_EQ(RunConversion([&](int, char**) {
                int32_t file = J7Jopen(dir.file("out.bin"), 2, 0);
                EXPECT_EQ(b_open(-1, file, 256), 0);
                size_t at = 0;
                for (int run : runs) {
                  const auto* from = reinterpret_cast<const unsigned char*>(bytes.data() + at);
                  EXPECT_EQ(b_write(-1, from, run), run);
                  at += static_cast<size_t>(run);
                  b_putc(bytes[at++]);  // a single byte between runs
                }
                written = bytes.substr(0, at);
                counted = BytesWritten();
                back = takeBack(300);
                putAll("XYZ");
                b_close();
                J7Jclose(file);
                return 0;
              }),
              0);
    const size_t taken = std::min<size_t>(300, written.size());
    EXPECT_EQ(counted, static_cast<int64_t>(written.size()));
    EXPECT_EQ(back, std::string(written.rbegin(), written.rbegin() + static_cast<long>(taken)));
    EXPECT_EQ(readFile(dir.file("out.bin")), written.substr(0, written.size() - taken) + "XYZ");
  }
}

// Every byte read from the input is one byte of the progress count.
TEST(InputProgress, EveryByteReadIsCounted) {
  TempDir dir;
  writeFile(dir.file("in.bin"), std::string(50, 'p'));
  test::Status() = {};
  test::Call call;
  call.status = test::RecordStatusProc();
  std::vector<int32_t> reports;
  int percent = -1;
  RunConversion(
      [&](int, char**) {
        b_open(J7Jopen(dir.file("in.bin"), 1, 0), -1, 16);
        dspinit(50, 0, 1);
        for (int i = 0; i < 25; ++i) b_getc();
        for (int i = 0; i < 25; ++i) qGetc();
        percent = GetCurrentPercentComplete();
        reports = test::Status().reports;
        b_close();
        return 0;
      },
      call);
  EXPECT_EQ(percent, 50);
  std::vector<int32_t> expected = {0};
  for (int32_t step = 2; step <= 50; step += 2) expected.push_back(step);
  EXPECT_EQ(reports, expected);
}

// Reads of "abc" and then past its end until the conversion is stopped;
// before that, `rounds` times: 20 reads past the end, then a byte pushed
// back and read again. Answers the reads past the end after the rounds.
int ReadsPastTheEndAfter(int rounds) {
  TempDir dir;
  writeFile(dir.file("in.bin"), "abc");
  int pastTheEnd = 0;
  EXPECT_EQ(RunConversion([&](int, char**) {
              b_open(J7Jopen(dir.file("in.bin"), 1, 0), -1, 2);
              for (int i = 0; i < 3; ++i) EXPECT_NE(b_getc(), -1);
              for (int round = 0; round < rounds; ++round) {
                for (int i = 0; i < 20; ++i) EXPECT_EQ(b_getc(), -1);
                b_unget('x');
                EXPECT_EQ(b_getc(), 'x');
              }
              for (;;) {
                EXPECT_EQ(b_getc(), -1);
                ++pastTheEnd;
              }
              return 0;
            }),
            J7J_INVALID_DATA);
  return pastTheEnd;
}

// The twenty-fifth read past the end stops the conversion; only reads with
// nothing read between them count, so a converter that meets the end,
// gives bytes back and reads them again goes on.
TEST(EndOfInput, TheTwentyFifthReadPastTheEndEndsTheConversion) {
  EXPECT_EQ(ReadsPastTheEndAfter(0), 24);
  EXPECT_EQ(ReadsPastTheEndAfter(10), 24);
}

TEST(InputPosition, RewindAndSetPosition) {
  TempDir dir;
  std::string bytes = test::patternBytes(1000);
  writeFile(dir.file("in.bin"), bytes);
  RunConversion([&](int, char**) {
    b_open(J7Jopen(dir.file("in.bin"), 1, 0), -1, 64);
    for (int i = 0; i < 100; ++i) b_getc();
    b_unget('q');
    EXPECT_EQ(b_pos(), 64);
    EXPECT_EQ(RewindSourceFile(), 0);
    EXPECT_EQ(b_getc(), static_cast<unsigned char>(bytes[0]));
    b_unget('q');
    SetBGetPosition(500, 0);
    EXPECT_EQ(b_getc(), 'q');  // push-back kept
    EXPECT_EQ(b_getc(), static_cast<unsigned char>(bytes[500]));
    b_unget('q');
    SetBGetPosition(900, 1);
    EXPECT_EQ(b_getc(), static_cast<unsigned char>(bytes[900]));
    return 0;
  });
}

// ---- redirection --------------------------------------------------------------------

std::string source;
size_t sourceAt = 0;
std::string seen, putBack, sent;
int fromSource() { return sourceAt < source.size() ? static_cast<unsigned char>(source[sourceAt++]) : -1; }
void toSource(int c) { putBack += static_cast<char>(c); }
void observeGet(int c) { seen += static_cast<char>(c); }
void observeUnget(int c) { seen += '^'; seen += static_cast<char>(c); }
void sendOut(int c) { sent += static_cast<char>(c); }
int takeOut() {
  if (sent.empty()) return -1;
  int c = static_cast<unsigned char>(sent.back());
  sent.pop_back();
  return c;
}

TEST(Redirection, InputOutputAndObserver) {
  source = "abc";
  sourceAt = 0;
  seen.clear();
  putBack.clear();
  sent.clear();
  RunConversion([](int, char**) {
    RedirectInput(fromSource);
    CopyGetUnget(observeGet, observeUnget);
    b_open(-1, -1, 16);  // a get callback survives b_open
    EXPECT_EQ(b_getc(), 'a');
    b_unget('z');
    EXPECT_EQ(b_getc(), 'z');  // push-back first
    EXPECT_EQ(b_getc(), 'b');
    RedirectGetUnget(fromSource, toSource);
    b_unget('y');
    EXPECT_EQ(putBack, "y");
    b_open(-1, -1, 16);  // a get/unget pair does not
    EXPECT_EQ(b_getc(), -1);
    RedirectInputClose();
    CopyGetUngetClose();
    RedirectOutput(sendOut, takeOut);
    b_putc('1');
    b_putc('2');
    EXPECT_EQ(b_unput(), '2');
    RedirectOutputClose();
    return 0;
  });
  EXPECT_EQ(seen, "a^zzb^y");
  EXPECT_EQ(sent, "1");
}

// Reads a file of `size` bytes (blocks of 64) with a progress step, taking
// runs of at most `longest` bytes where the input offers them (0: byte by
// byte); answers the bytes read, the count of them and the reports.
struct RunRead {
  std::string bytes;
  int64_t counted = -1;
  std::vector<int32_t> reports;
  int32_t longestRun = 0;
};

RunRead ReadInRuns(const std::string& file, int64_t size, int32_t longest) {
  test::Status() = {};
  test::Call call;
  call.status = test::RecordStatusProc();
  RunRead result;
  RunConversion(
      [&](int, char**) {
        b_open(J7Jopen(file, 1, 0), -1, 64);
        dspinit(size, 0, 1);
        for (;;) {
          const unsigned char* run = nullptr;
          const int32_t offered = longest > 0 ? b_peekrun(&run) : 0;
          if (offered > 0) {
            const int32_t take = std::min(offered, longest);
            result.bytes.append(reinterpret_cast<const char*>(run), static_cast<size_t>(take));
            result.longestRun = std::max(result.longestRun, offered);
            b_takerun(take);
            continue;
          }
          const int c = b_getc();
          if (c == -1) break;
          result.bytes += static_cast<char>(c);
        }
        result.counted = BytesRead();
        result.reports = test::Status().reports;
        b_close();
        return 0;
      },
      call);
  return result;
}

// Bytes taken a run at a time are read, counted and reported as byte-at-a-
// time reads would be, across the ends of blocks and progress steps.
TEST(InputRuns, TakeWhatByteReadsWouldTake) {
  TempDir dir;
  const std::string bytes = test::patternBytes(1000);
  writeFile(dir.file("in.bin"), bytes);
  const RunRead oneByOne = ReadInRuns(dir.file("in.bin"), 1000, 0);
  ASSERT_EQ(oneByOne.bytes, bytes);
  for (int32_t longest : {1, 5, 64}) {
    SCOPED_TRACE(longest);
    const RunRead runs = ReadInRuns(dir.file("in.bin"), 1000, longest);
    EXPECT_EQ(runs.bytes, bytes);
    EXPECT_EQ(runs.counted, oneByOne.counted);  // the read at the end counts too
    EXPECT_EQ(runs.reports, oneByOne.reports);
    EXPECT_GT(runs.longestRun, 0);
    EXPECT_LT(runs.longestRun, 64);  // never the block's last byte
  }
}

// No run is offered while a byte read would come from elsewhere or be seen
// by an observer: the push-back, redirected input, the end of the input.
TEST(InputRuns, NoneWhileBytesComeFromElsewhere) {
  TempDir dir;
  writeFile(dir.file("in.bin"), "abcdefgh");
  RunConversion([&](int, char**) {
    b_open(J7Jopen(dir.file("in.bin"), 1, 0), -1, 16);
    const unsigned char* run = nullptr;
    EXPECT_EQ(b_peekrun(&run), 7);
    b_unget('x');
    EXPECT_EQ(b_peekrun(&run), 0);
    EXPECT_EQ(b_getc(), 'x');
    CopyGetUnget(observeGet, observeUnget);
    EXPECT_EQ(b_peekrun(&run), 0);
    CopyGetUngetClose();
    RedirectInput(fromSource);
    EXPECT_EQ(b_peekrun(&run), 0);
    RedirectInputClose();
    EXPECT_EQ(b_peekrun(&run), 7);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(run), 7), "abcdefg");
    b_takerun(7);
    EXPECT_EQ(b_peekrun(&run), 0);
    EXPECT_EQ(b_getc(), 'h');
    EXPECT_EQ(b_peekrun(&run), 0);
    EXPECT_EQ(b_getc(), -1);
    b_close();
    return 0;
  });
}

// ---- output failures --------------------------------------------------------------------

int32_t writeNothing(intptr_t, const void*, int32_t) { return 0; }
int32_t writeFails(intptr_t, const void*, int32_t) { return -1; }

TEST(OutputFailure, EndsTheConversion) {
  struct Case {
    J7JIfsProc write;
    int32_t result;
  };
  const Case cases[] = {{reinterpret_cast<J7JIfsProc>(writeFails), J7J_ERR_WRITE_ICF},
                        {reinterpret_cast<J7JIfsProc>(writeNothing), J7J_ERR_DISK_FULL}};
  for (const Case& c : cases) {
    const J7JIfsProc table[] = {reinterpret_cast<J7JIfsProc>(memOpen),
                                reinterpret_cast<J7JIfsProc>(failRead), c.write, nullptr};
    Call call;
    call.ifs = table;
    EXPECT_EQ(RunConversion(
                  [](int, char**) {
                    b_open(-1, J7Jopen("out", 2, 0), 16);
                    putAll(std::string(100, 'x'));
                    b_close();
                    return 0;
                  },
                  call),
              c.result);
  }
}

TEST(BufferSize, CappedByTheCommunicationBufferSize) {
  TempDir dir;
  std::string out = dir.file("out.bin");
  int64_t writtenAfter200 = -1;
  RunConversion([&](int, char**) {
    SetMaxComBufferSize(100);
    int32_t file = J7Jopen(out, 2, 0);
    b_open(-1, file, 4096);
    putAll(std::string(200, 'x'));
    writtenAfter200 = GETSIZE(out);
    b_close();
    SetMaxComBufferSize(0);
    return 0;
  });
  // Two buffers of 100: the first went out when the second filled.
  EXPECT_EQ(writtenAfter200, 100);
}

}  // namespace
}  // namespace qvx::filt
