// Small services of the OS layer.
#include <gtest/gtest.h>

#include <cstring>

#include "filter_test_support.h"
#include "qvx/filt/oslayer.h"

namespace qvx::filt {
namespace {

// The folder keeps its trailing separator or drive colon and the extension comes without its dot,
// so folder + name + "." + extension gives the path back. Only the last dot after the folder
// splits: "book.v2.bif" gives "book.v2", and the dot in "dir.x/file" does not count.
TEST(FileNameParts, Table) {
  struct Case {
    const char* path;
    const char* name;
    const char* folder;
    const char* extension;
  };
  const Case cases[] = {
      {"C:\\tmp\\q3q99int.tmp", "q3q99int", "C:\\tmp\\", "tmp"},
      {"/work/dir.d/book.v2.bif", "book", "/work/dir.d/", "bif"},
      {"dir.x/file", "file", "dir.x/", ""},
      {"D:name.txt", "name", "D:", "txt"},
      {"plain", "plain", "", ""},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Filled beforehand, so an empty part has to be written as empty and not just left alone.
    std::string part = "old";
    EXPECT_EQ(GetFileName(part, c.path, 0), 0);
    EXPECT_EQ(part, c.name);
    GetFileName(part, c.path, 1);
    EXPECT_EQ(part, c.folder);
    GetFileName(part, c.path, 2);
    EXPECT_EQ(part, c.extension);
  }
  // BuildFileName appends to what the string already holds, which is why it is cleared before the
  // second call.
  std::string built = "x/";
  BuildFileName("dir/", "name", "bif", built);
  EXPECT_EQ(built, "x/dir/name.bif");
  built.clear();
  // With no extension, no dot is added either.
  BuildFileName("", "name", "", built);
  EXPECT_EQ(built, "name");
}

TEST(ByteOrder, SwapsOnlyWhenAsked) {
  EXPECT_EQ(irev(0x1234, 1), 0x3412);
  EXPECT_EQ(irev(0x1234, 0), 0x1234);
  EXPECT_EQ(lrev(0x12345678u, 1), 0x78563412u);
  // Only 1 is tested as asking for the swap; another nonzero value such as 2 leaves the number as
  // it is.
  EXPECT_EQ(lrev(0x12345678u, 2), 0x12345678u);
  char text[] = "abcde";
  EXPECT_STREQ(j7j_strrev(text), "edcba");
}

TEST(TextCopies, AreBoundedAndCompare) {
  char field[4];
  // The size counts the terminator, so a field of 4 takes three characters.
  NearFarCopy("abcdef", field, sizeof field);
  EXPECT_STREQ(field, "abc");
  FarNearCopy("ab", field, sizeof field);
  EXPECT_STREQ(field, "ab");
  EXPECT_EQ(fnstrcmp("ab", "ab"), 0);
  // "ab" sorts before "ac", yet the answer is 1 and not negative: the result tells different from
  // equal and gives no order.
  EXPECT_EQ(fnstrcmp("ab", "ac"), 1);
  EXPECT_EQ(fstrlen("abc"), 3u);
}

size_t allocations = 0;
intptr_t QVX_STDCALL countingAllocator(uint32_t flags, uint32_t size) {
  EXPECT_EQ(flags, 0x2000u);
  ++allocations;
  return reinterpret_cast<intptr_t>(std::malloc(size));
}

// One FarMalloc must make exactly one call to the caller's allocator, and none when no allocator
// was given.
TEST(FarBlocks, ComeFromTheCallersAllocatorWhenGiven) {
  for (bool withAllocator : {false, true}) {
    allocations = 0;
    test::Call call;
    call.memory = withAllocator ? &countingAllocator : nullptr;
    test::RunConversion(
        [](int, char**) {
          auto* block = static_cast<unsigned char*>(FarMalloc(100));
          EXPECT_NE(block, nullptr);
          // Must hold for both sources of memory.
          EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
          std::memset(block, 0x5A, 100);
          FarFree(block);
          return 0;
        },
        call);
    EXPECT_EQ(allocations, withAllocator ? 1u : 0u);
  }
}

TEST(Clock, RecordIsTheLocalTime) {
  ClockRecord now{};
  getclk(now);
  // The year counts from 1980, so 44 stands for 2024.
  EXPECT_GE(now.year, 44);  // 2024 or later
  // Months start at 1, while the day of the week has 6 as its highest value.
  EXPECT_GE(now.month, 1);
  EXPECT_LE(now.month, 12);
  EXPECT_LE(now.hour, 23);
  EXPECT_LE(now.dayOfWeek, 6);
}

}  // namespace
}  // namespace qvx::filt
