// The filter information query of the test plug-in, whose string table holds
// two pairs ("Test Tumbler"/"7", "Second Name"/"2.5") and a few numbered texts.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "filter_test_support.h"

namespace qvx::filt {
namespace {

// Asks the plug-in about itself through one entry that takes a request number, a parameter and a
// buffer. Request 8 chooses a language that stays in force for later name and description
// requests. Request 5 fills a caller's block whose size must first be asked with request 2 and
// parameter 1. The buffer is filled with 'x' before a question, so a text compares equal only if
// the plug-in wrote its terminator too.
class FilterInformation : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(module.loaded());
    info = module.as<J7JGetInfoFn>(J7J_ENTRY_GETINFO);
    ASSERT_NE(info, nullptr);
  }
  int32_t ask(int32_t request, intptr_t parameter = 0) {
    std::memset(buffer, 'x', sizeof buffer);
    return info(request, parameter, buffer);
  }
  test::FilterModule module{"J7JTESTF.DLL"};
  J7JGetInfoFn info = nullptr;
  char buffer[256];
};

TEST_F(FilterInformation, RequestsWithoutALanguage) {
  auto get = info;
  struct Case {
    int32_t request;
    intptr_t parameter;
    int32_t result;
    const char* text;  // expected buffer, or null
  };
  // The block size is 4 bytes for the count, 16 for four offsets, and the texts with their
  // terminators, 13 + 2 + 12 + 4, so 51 in all. Pair numbers outside 0 and 1 answer 0.
  const Case cases[] = {
      {1, 0, 2, nullptr},
      {2, 0, 12, nullptr},                  // "Test Tumbler"
      {2, 1, 4 + 16 + 13 + 2 + 12 + 4, nullptr},
      {3, 0, 12, "Test Tumbler"},
      {3, 1, 11, "Second Name"},
      {3, 2, 0, nullptr},
      {4, 1, 3, "2.5"},
      {4, -1, 0, nullptr},
      {6, 0, 18, "Kernel test filter"},
      {7, 0, 42, nullptr},
      {9, 0, 5, "Sixty"},
      {10, 1, 10, "Eighty-one"},
      {11, 6, 6, "Ninety"},
      {12, 0, 12, "Five hundred"},
      {12, 1, 0, ""},
      {13, 0, -1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "request " << c.request << " / " << c.parameter);
    char text[128];
    std::memset(text, 'x', sizeof text);
    EXPECT_EQ(get(c.request, c.parameter, text), c.result);
    if (c.text) {
      EXPECT_STREQ(text, c.text);
    }
  }
  EXPECT_EQ(get(6, 0, nullptr), -1);
}

TEST_F(FilterInformation, LanguageChoosesNamesAndDescription) {
  // The answer is -1 although the choice takes effect, as the next question shows.
  EXPECT_EQ(ask(8, 1), -1);
  EXPECT_EQ(ask(3, 0), 11);
  EXPECT_STREQ(buffer, "Pruefkipper");  // string 1 * 20 + 81
  EXPECT_EQ(ask(3, 1), 11);
  EXPECT_STREQ(buffer, "Second Name");  // no string 102: the plain name
  EXPECT_EQ(ask(6), 10);
  EXPECT_STREQ(buffer, "Testfilter");   // string 1 * 20 + 80
  EXPECT_EQ(ask(8, 5), -1);
  EXPECT_EQ(ask(6), 18);                // no string 180: string 99
}

TEST_F(FilterInformation, BlockHoldsCountOffsetsAndTexts) {
  int32_t size = ask(2, 1);
  // The filler is not zero, so bytes the plug-in failed to write cannot pass for small offsets or
  // terminators.
  std::vector<unsigned char> block(static_cast<size_t>(size), 0xEE);
  // The block's address travels in the parameter and the buffer stays null. The answer is the
  // number of pairs.
  ASSERT_EQ(info(5, reinterpret_cast<intptr_t>(block.data()), nullptr), 2);
  auto word = [&](size_t at) {
    int32_t value;
    std::memcpy(&value, block.data() + at, sizeof value);
    return value;
  };
  EXPECT_EQ(word(0), 2);
  // Offsets count from the start of the block: 20, 33, 35 and 47 for these four texts.
  auto text = [&](size_t at) { return std::string(reinterpret_cast<char*>(block.data()) + word(at)); };
  EXPECT_EQ(text(4), "Test Tumbler");
  EXPECT_EQ(text(8), "7");
  EXPECT_EQ(text(12), "Second Name");
  EXPECT_EQ(text(16), "2.5");
  EXPECT_EQ(word(16) + 4, size);  // the last text ends the block
  EXPECT_EQ(info(5, 0, nullptr), 0);
}

TEST_F(FilterInformation, FixedEntriesDoTheirLittle) {
  EXPECT_EQ(module.as<int32_t (*)(int32_t)>("WEP")(0), 1);
  EXPECT_EQ(module.as<int32_t (*)(int32_t, int32_t, int32_t)>("FilterRun")(1, 2, 3), 0);
  EXPECT_EQ(module.as<int32_t (*)(int32_t)>("FilterCleanup")(0), 0);
  // This entry takes an instance value ahead of the usual arguments; request 1 still answers the
  // two pairs.
  EXPECT_EQ(module.as<int32_t (*)(intptr_t, int32_t, intptr_t, char*)>("iJ7JGetInfo")(
                99, 1, 0, nullptr),
            2);
}

}  // namespace
}  // namespace qvx::filt
