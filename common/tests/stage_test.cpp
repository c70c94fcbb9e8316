// The stage's run pool and its fatal exit.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "qvx/buildcmn/stage.h"

namespace {

TEST(RunPool, BlocksAreZeroedAlignedAndDistinct) {
  qvx::RunPool pool;
  auto* a = static_cast<unsigned char*>(pool.allocate(3));
  auto* b = static_cast<unsigned char*>(pool.allocate(100000));  // own chunk
  auto* c = static_cast<unsigned char*>(pool.allocate(17));
  for (auto* p : {a, b, c}) EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t), 0u);
  EXPECT_EQ(a[0] | a[1] | a[2], 0);
  EXPECT_EQ(b[99999], 0);
  std::memset(a, 0xAA, 3);
  EXPECT_EQ(c[0], 0);  // writing one block does not touch the next
  EXPECT_NE(a, c);
}

// The heap hands the memory of a cleared run out again, written on: a new
// run's blocks are zero all the same.
TEST(RunPool, BlocksOfARunAfterAClearAreZeroedToo) {
  qvx::RunPool pool;
  for (int run = 0; run < 3; ++run) {
    for (std::size_t size : {24, 200, 5000, 40000, 24, 70000}) {
      auto* block = static_cast<unsigned char*>(pool.allocate(size));
      for (std::size_t i = 0; i < size; ++i) ASSERT_EQ(block[i], 0) << run << " " << size << " " << i;
      std::memset(block, 0xAA, size);
    }
    pool.clear();
  }
}

TEST(RunPool, CopiesTextAndRunsDestructorsOnClear) {
  static int destroyed = 0;
  struct Tracked {
    std::string name;
    ~Tracked() { ++destroyed; }
  };
  qvx::RunPool pool;
  EXPECT_STREQ(pool.copy("topic"), "topic");
  EXPECT_STREQ(pool.copy("abcdef", 3), "abc");
  EXPECT_STREQ(pool.copy(nullptr), "");
  pool.make<Tracked>(Tracked{"one long enough name to leave the small buffer"});
  destroyed = 0;
  pool.clear();
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(pool.bytesInUse(), 0u);
  EXPECT_STREQ(pool.copy("again"), "again");  // usable after a clear
}

TEST(StageExit, CarriesItsCode) {
  try {
    throw qvx::StageExit(5088);
  } catch (const qvx::StageExit& e) {
    EXPECT_EQ(e.code(), 5088);
  }
}

}  // namespace
