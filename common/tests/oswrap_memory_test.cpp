// The heap wrappers of the common services and their remembering blocks.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>

#include "qvx/buildcmn/oswrap.h"

namespace {

// Checks two families of heap calls. Remembering blocks carry their size in the 4 bytes before the
// address the caller gets, which must still be a multiple of 16; they are resized and freed only
// through their own calls. The plain wrappers are expected to behave like calloc, realloc, malloc
// and free.
bool aligned16(const void* p) { return reinterpret_cast<uintptr_t>(p) % 16 == 0; }

uint32_t sizeInFront(const void* block) {
  uint32_t size;
  std::memcpy(&size, static_cast<const char*>(block) - 4, 4);
  return size;
}

TEST(RememberingBlocks, AlignedForAnyTypeAndSizeInFront) {
  for (size_t size : {size_t{0}, size_t{1}, size_t{5}, size_t{16}, size_t{33}, size_t{70000}}) {
    void* block = _Q7DosAllocMem(size);
    ASSERT_NE(block, nullptr) << size;
    EXPECT_TRUE(aligned16(block)) << size;
    EXPECT_EQ(sizeInFront(block), size);
    std::memset(block, 0xAB, size);  // the whole block is usable
    EXPECT_EQ(_Q7DosFreeMem(block), 0);
  }
  EXPECT_EQ(_Q7DosFreeMem(nullptr), 0);
  EXPECT_EQ(_Q7DosAllocMem(size_t{1} << 33), nullptr);  // no room in the 4 size bytes
}

TEST(RememberingBlocks, ReallocKeepsWhatFits) {
  auto* block = static_cast<char*>(_Q7DosAllocMem(10));
  std::memcpy(block, "0123456789", 10);

  auto* grown = static_cast<char*>(Q7DosReallocMem(block, 100));
  ASSERT_NE(grown, nullptr);
  EXPECT_TRUE(aligned16(grown));
  EXPECT_EQ(sizeInFront(grown), 100u);
  EXPECT_EQ(std::memcmp(grown, "0123456789", 10), 0);

  auto* shrunk = static_cast<char*>(Q7DosReallocMem(grown, 4));
  ASSERT_NE(shrunk, nullptr);
  EXPECT_EQ(std::memcmp(shrunk, "0123", 4), 0);

  // A failed resize keeps the old block and its contents.
  EXPECT_EQ(Q7DosReallocMem(shrunk, size_t{1} << 33), nullptr);
  EXPECT_EQ(std::memcmp(shrunk, "0123", 4), 0);
  _Q7DosFreeMem(shrunk);

  // Resizing a null block acts as a first allocation.
  void* fresh = Q7DosReallocMem(nullptr, 8);
  ASSERT_NE(fresh, nullptr);
  _Q7DosFreeMem(fresh);
}

TEST(HeapWrappers, StandardHeap) {
  auto* p = static_cast<unsigned char*>(_Q7Calloc(4, 8));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(p[i], 0);
  p = static_cast<unsigned char*>(Q7Realloc(p, 64));
  ASSERT_NE(p, nullptr);
  // Byte 31 is the last one calloc cleared, so it must survive the growth; bytes 32 to 63 are
  // unset and are not looked at.
  EXPECT_EQ(p[31], 0);
  EXPECT_EQ(_Q7Free(p), 0);
  void* q = _Q7Malloc(3);
  EXPECT_NE(q, nullptr);
  EXPECT_EQ(_Q7Free(q), 0);
  PrintMemTree();
  PrintMemString("nothing happens");
}

}  // namespace
