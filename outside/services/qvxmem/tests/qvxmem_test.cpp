// The memory service: blocks never null, and exhaustion through its hook.
#include "qvx/qvxmem.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <limits>

// Exhaustion is provoked with requests the heap must refuse; under
// AddressSanitizer the heap then answers null instead of stopping the test.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
  // The sanitizer runtime looks this function up by name, so the attributes keep it in the program
  // and visible although nothing here calls it.
  return "allocator_may_return_null=1";
}

namespace {

// Half the range of size_t: too large for the heap, yet still a valid value that overflows once
// multiplied by 4.
constexpr size_t kHuge = std::numeric_limits<size_t>::max() / 2;

bool aligned16(const void* p) { return reinterpret_cast<uintptr_t>(p) % 16 == 0; }

TEST(MemoryService, BlocksAreNeverNullAndAligned) {
  for (size_t size : {size_t{0}, size_t{1}, size_t{3}, size_t{17}, size_t{4096}, size_t{1} << 20}) {
    void* a = BMS_Malloc(size, __FILE__, __LINE__);
    void* b = BMS_Calloc(size, 3, __FILE__, __LINE__);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(aligned16(a)) << size;
    EXPECT_TRUE(aligned16(b)) << size;
    // Checks every byte of the count times size product; for size 0 the loop runs zero times and
    // only the non-null answer counts.
    for (size_t i = 0; i < size * 3; ++i) ASSERT_EQ(static_cast<unsigned char*>(b)[i], 0);
    EXPECT_EQ(BMS_Free(a, __FILE__, __LINE__), nullptr);
    EXPECT_EQ(BMS_Free(b, __FILE__, __LINE__), nullptr);
  }
}

TEST(MemoryService, ReallocKeepsContents) {
  auto* p = static_cast<char*>(BMS_Malloc(8, __FILE__, __LINE__));
  // Eight bytes take in the closing NUL, so the string comparison after the move is valid.
  std::memcpy(p, "abcdefg", 8);
  p = static_cast<char*>(BMS_Realloc(p, 100000, __FILE__, __LINE__));
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(aligned16(p));
  EXPECT_STREQ(p, "abcdefg");
  // Size 0 is requested as one byte, so the result is a live block that still has to be freed.
  p = static_cast<char*>(BMS_Realloc(p, 0, __FILE__, __LINE__));
  EXPECT_NE(p, nullptr);
  BMS_Free(p, __FILE__, __LINE__);
  void* fresh = BMS_Realloc(nullptr, 10, __FILE__, __LINE__);
  EXPECT_NE(fresh, nullptr);
  BMS_Free(fresh, __FILE__, __LINE__);
}

// Code 42 differs from EXIT_FAILURE, which the service uses when no hook ends the process, so the
// exit code proves that the hook ran.
void hookThatEndsTheStage() { _exit(42); }

// Each statement runs in a child process, so the hooks set there never reach the parent. No error
// sink is registered, so the message goes to the stderr that the pattern is matched against.
TEST(MemoryServiceDeathTest, ExhaustionWrites502AndCallsTheHook) {
  EXPECT_EXIT(
      {
        BMS_SetExhaustedHook(&hookThatEndsTheStage);
        BMS_Malloc(kHuge, "conv.cpp", 12);
      },
      ::testing::ExitedWithCode(42), "QVX0502W conv.cpp 12");
  EXPECT_EXIT(
      {
        BMS_SetExhaustedHook(&hookThatEndsTheStage);
        BMS_Calloc(kHuge, 4, "conv.cpp", 13);  // the product overflows
      },
      ::testing::ExitedWithCode(42), "QVX0502W");
  EXPECT_EXIT(
      {
        BMS_SetExhaustedHook(&hookThatEndsTheStage);
        void* p = BMS_Malloc(16, "conv.cpp", 14);
        BMS_Realloc(p, kHuge, "conv.cpp", 15);
      },
      ::testing::ExitedWithCode(42), "QVX0502W conv.cpp 15");
}

TEST(MemoryServiceDeathTest, ExhaustionWithoutHookEndsTheProcessWithFailure) {
  EXPECT_EXIT(
      {
        BMS_SetExhaustedHook(nullptr);
        BMS_Malloc(kHuge, "conv.cpp", 20);
      },
      ::testing::ExitedWithCode(EXIT_FAILURE), "QVX0502W");
}

TEST(MemoryService, SetHookAnswersThePreviousOne) {
  // Expects that no hook is installed yet; the second call takes the hook out again, so later
  // tests start without one.
  EXPECT_EQ(BMS_SetExhaustedHook(&hookThatEndsTheStage), nullptr);
  EXPECT_EQ(BMS_SetExhaustedHook(nullptr), &hookThatEndsTheStage);
}

}  // namespace
