// Spill buffers: queues of any length in a small data area and a spill file.
#include <gtest/gtest.h>

#include "filter_test_support.h"
#include "qvx/filt/settings.h"
#include "qvx/filt/spill.h"

namespace qvx::filt {
namespace {

using test::RunConversion;
using test::TempDir;

class Spill : public ::testing::Test {
 protected:
  // Runs `body` in a conversion whose spill files go to the test's folder.
  int32_t run(const std::function<void()>& body) {
    return RunConversion([&](int, char**) {
      Settings().intermediateName = dir.file("q3q99int.tmp");
      body();
      return 0;
    });
  }
  void putAll(int n, const std::string& bytes) {
    for (unsigned char c : bytes) bufput(c, n);
  }
  std::string getAll(int n) {
    std::string bytes;
    for (int c = bufget(n); c != -1; c = bufget(n)) bytes += static_cast<char>(c);
    return bytes;
  }
  TempDir dir;
  const std::string bytes = test::patternBytes(10000);
};

TEST_F(Spill, Size256Takes10000BytesAndGivesThemBackInOrder) {
  std::string back;
  size_t filesWhileFull = 0;
  int64_t stored = 0;
  run([&] {
    int n = bufopen(256);
    putAll(n, bytes);
    stored = BufNumStored(n);
    filesWhileFull = dir.names().size();
    back = getAll(n);
    EXPECT_EQ(BufNumStored(n), 0);
    EXPECT_TRUE(dir.names().empty());
    bufclose(n);
  });
  EXPECT_EQ(stored, 10000);
  EXPECT_EQ(filesWhileFull, 1u);
  EXPECT_EQ(back, bytes);
  EXPECT_TRUE(dir.names().empty());
}

TEST_F(Spill, TakingBackGivesTheNewestBytesAcrossBlocks) {
  std::string back;
  run([&] {
    int n = bufopen(256);
    putAll(n, bytes.substr(0, 1000));
    int32_t got = 0;
    char area[1000];
    got = bufunputs(n, reinterpret_cast<unsigned char*>(area), 1000);
    back.assign(area, static_cast<size_t>(got));
    EXPECT_EQ(bufunput(n), -1);
    EXPECT_TRUE(dir.names().empty());
  });
  EXPECT_EQ(back, std::string(bytes.rbegin() + 9000, bytes.rend()));
}

TEST_F(Spill, MixedGetsTakeBacksAndPushBacks) {
  std::string front, middle;
  run([&] {
    int n = bufopen(256);
    putAll(n, bytes.substr(0, 1000));
    for (int i = 0; i < 300; ++i) front += static_cast<char>(bufget(n));
    for (int i = 0; i < 200; ++i) bufunput(n);
    // 15 bytes put back in front: more than the read position leaves room for.
    for (int i = 0; i < 15; ++i) bufunget('a' + i, n);
    EXPECT_EQ(BufNumStored(n), 515);
    middle = getAll(n);
  });
  EXPECT_EQ(front, bytes.substr(0, 300));
  std::string pushed = "onmlkjihgfedcba";
  EXPECT_EQ(middle, pushed + bytes.substr(300, 500));
}

// Runs in and out (of sizes that straddle the halves and the file's blocks),
// mixed with single bytes and bytes pushed back in front, give the bytes in
// the order a byte at a time would; a run from an empty buffer is 0 bytes.
TEST_F(Spill, RunsInAndOutKeepTheOrderAcrossTheFile) {
  std::string back;
  bool fileUsed = false;
  run([&] {
    int n = bufopen(256);
    size_t at = 0;
    for (size_t run : {1u, 127u, 128u, 300u, 1000u, 2444u}) {
      bufputs(n, reinterpret_cast<const unsigned char*>(bytes.data() + at), static_cast<int32_t>(run));
      at += run;
    }
    putAll(n, bytes.substr(at, 5000 - at));
    fileUsed = !dir.names().empty();
    unsigned char area[700];
    back += static_cast<char>(bufget(n));
    bufunget('x', n);
    bufunget('y', n);
    for (int32_t got; (got = bufgets(n, area, 333)) > 0;) {
      back.append(reinterpret_cast<char*>(area), static_cast<size_t>(got));
      if (back.size() > 2000 && back.size() < 2400) back += static_cast<char>(bufget(n));
    }
    EXPECT_EQ(bufgets(n, area, sizeof area), 0);
    EXPECT_EQ(BufNumStored(n), 0);
    EXPECT_TRUE(dir.names().empty());
  });
  EXPECT_TRUE(fileUsed);
  EXPECT_EQ(back, bytes.substr(0, 1) + "yx" + bytes.substr(1, 4999));
}

// A buffer read while it is still written (as the write filter's paragraph
// buffers are): every place of the read position, in memory and with blocks
// on the file, gives the bytes in their order.
TEST_F(Spill, ReadWhileWrittenKeepsTheOrder) {
  std::string back;
  bool fileUsed = false;
  run([&] {
    int n = bufopen(256);
    size_t at = 0;
    while (at + 3 <= bytes.size()) {
      for (int i = 0; i < 3; ++i) bufput(static_cast<unsigned char>(bytes[at++]), n);
      for (int i = 0; i < 2; ++i) back += static_cast<char>(bufget(n));
      fileUsed = fileUsed || !dir.names().empty();
    }
    back += getAll(n);
    EXPECT_EQ(bufget(n), -1);
  });
  EXPECT_TRUE(fileUsed);
  EXPECT_EQ(back, bytes.substr(0, bytes.size() / 3 * 3));
}

TEST_F(Spill, SixHundredAtMostAndTheLowestFreeNumber) {
  run([&] {
    std::vector<int> numbers;
    for (int i = 0; i < kMaxSpillBuffers; ++i) numbers.push_back(bufopen(16));
    EXPECT_EQ(numbers.front(), 0);
    EXPECT_EQ(numbers.back(), kMaxSpillBuffers - 1);
    EXPECT_EQ(bufopen(16), -1);
    bufclose(17);
    EXPECT_EQ(bufopen(16), 17);
    BufCloseAllButOne(5);
    EXPECT_EQ(bufopen(16), 0);
    EXPECT_EQ(bufopen(16), 1);
  });
}

TEST_F(Spill, ManySpillingBuffersKeepOneFileOpenAndCloseAllRemovesThem) {
  int most = 0;
  int before = test::OpenDescriptors();
  std::vector<std::string> back;
  run([&] {
    std::vector<int> numbers;
    for (int i = 0; i < 20; ++i) numbers.push_back(bufopen(256));
    for (int round = 0; round < 4; ++round)
      for (int n : numbers) {
        putAll(n, bytes.substr(static_cast<size_t>(round) * 500, 500));
        most = std::max(most, test::OpenDescriptors() - before);
      }
    EXPECT_EQ(dir.names().size(), 20u);
    for (int n : numbers) back.push_back(getAll(n).substr(0, 10));
    for (int n : numbers) putAll(n, bytes);
    bufcloseall();
    EXPECT_TRUE(dir.names().empty());
  });
  EXPECT_LE(most, 1);
  for (const std::string& first : back) EXPECT_EQ(first, bytes.substr(0, 10));
}

TEST_F(Spill, NoPlaceForASpillFileEndsTheConversion) {
  test::writeFile(dir.file("file"), "");
  int32_t result = RunConversion([&](int, char**) {
    Settings().intermediateName = dir.file("file") + "/x.icf";
    int n = bufopen(256);
    for (int i = 0; i < 1000; ++i) bufput('x', n);
    return 0;
  });
  EXPECT_EQ(result, J7J_ERR_OPEN_ICF);
}

}  // namespace
}  // namespace qvx::filt
