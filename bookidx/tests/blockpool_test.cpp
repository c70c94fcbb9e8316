// The builder's run pool: blocks given back one by one leave the others
// whole, and a build ended by a refused block releases all it took.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "qvx/os.h"
#include "xgptr.h"

namespace qvx::bookidx {
namespace {

bool allBytes(const void* block, size_t size, unsigned char value) {
  const auto* bytes = static_cast<const unsigned char*>(block);
  for (size_t i = 0; i < size; ++i)
    if (bytes[i] != value) return false;
  return true;
}

TEST(BlockPool, BlocksGivenBackInAnyOrderLeaveTheOthersWhole) {
  BlockPool pool;
  // The last two are as large as the word tables.
  const size_t sizes[] = {1, 40, 4096, 17, 100000, 300000};
  std::vector<void*> blocks;
  for (size_t i = 0; i < std::size(sizes); ++i) {
    void* block = pool.take(sizes[i]);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
    EXPECT_TRUE(allBytes(block, sizes[i], 0)) << "block " << i << " is not zeroed";
    std::memset(block, static_cast<int>(i + 1), sizes[i]);
    blocks.push_back(block);
  }
  EXPECT_EQ(pool.bytesHeld(), 1u + 40 + 4096 + 17 + 100000 + 300000);
  // The middle, the newest and the oldest block go back.
  pool.give(blocks[2]);
  pool.give(blocks[5]);
  pool.give(blocks[0]);
  pool.give(nullptr);
  EXPECT_EQ(pool.bytesHeld(), 40u + 17 + 100000);
  EXPECT_TRUE(allBytes(blocks[1], 40, 2));
  EXPECT_TRUE(allBytes(blocks[3], 17, 4));
  EXPECT_TRUE(allBytes(blocks[4], 100000, 5));
  void* again = pool.take(64);
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(allBytes(again, 64, 0));
  pool.clear();
  EXPECT_EQ(pool.bytesHeld(), 0u);
  pool.clear();  // twice is harmless
}

TEST(BlockPool, SizeBeyondTheAddressSpaceIsRefused) {
  BlockPool pool;
  EXPECT_EQ(pool.take(SIZE_MAX), nullptr);
  EXPECT_EQ(pool.take(SIZE_MAX - 8), nullptr);
  EXPECT_EQ(pool.bytesHeld(), 0u);
}

TEST(BlockPool, RefusedBlockEndsTheBuildWith28AndReleasesWhatItTook) {
  XgPtr xg = newXG();
  void* kept = bldgstor("T:first", 1000, *xg);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(xg->stg, 1000);
  qvx::os::failCall(qvx::os::Call::Allocation, 1);
  int32_t code = 0;
  try {
    bldgstor("T:second", 10, *xg);
  } catch (const StageExit& exit) {
    code = exit.code();
  }
  qvx::os::clearFaults();
  EXPECT_EQ(code, BLDX_NO_STORAGE);
  EXPECT_EQ(xg->pool.bytesHeld(), 0u) << "the error exit leaves blocks behind";
  EXPECT_EQ(xg->stg, 0);
}

}  // namespace
}  // namespace qvx::bookidx
