/*
 * Checks both ways a message can leave the error writer: through a registered sink, or as a line
 * on standard error when there is none. The sink tests pass a local vector as the context, and
 * collect appends each delivery to it for the assertions. The sink is state of the whole process,
 * so the fixture clears it after each test.
 */
#include "qvx/qvxerror.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Written {
  uint32_t handle;
  int number;
  std::string component;
  std::string text;
};

// Copies the strings, because the writer's text buffer is gone once WriteErrorMsg returns. A null
// component is recorded as "(null)", since a std::string cannot be built from a null pointer.
void collect(void* context, uint32_t handle, int number, const char* component,
             const char* text) {
  static_cast<std::vector<Written>*>(context)->push_back(
      {handle, number, component ? component : "(null)", text});
}

class ErrorWriter : public ::testing::Test {
 protected:
  // Without this the writer would keep a pointer to a vector that died with its test.
  void TearDown() override { QvxSetErrorSink(nullptr, nullptr); }
};

TEST_F(ErrorWriter, RegisteredSinkGetsNumberComponentAndFormattedText) {
  std::vector<Written> seen;
  QvxSetErrorSink(&collect, &seen);
  WriteErrorMsg(0, -552, "BIF", "%s %d", "x", 7);
  WriteErrorMsg(3, 1099, nullptr, "");
  WriteErrorMsg(0, 9000, nullptr, nullptr);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].handle, 0u);
  EXPECT_EQ(seen[0].number, -552);
  EXPECT_EQ(seen[0].component, "BIF");
  EXPECT_EQ(seen[0].text, "x 7");
  EXPECT_EQ(seen[1].handle, 3u);
  EXPECT_EQ(seen[1].component, "(null)");
  EXPECT_EQ(seen[1].text, "");
  EXPECT_EQ(seen[2].text, "");
}

TEST_F(ErrorWriter, LongTextsArriveWhole) {
  std::vector<Written> seen;
  QvxSetErrorSink(&collect, &seen);
  std::string longText(5000, 'a');
  WriteErrorMsg(0, 1, nullptr, "%s|%s", longText.c_str(), "end");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, longText + "|end");
}

TEST_F(ErrorWriter, WithoutSinkOneUtf8LinePerMessageOnStderr) {
  // The number is padded to four digits and its sign picks the letter, so -552 gives 0552E and
  // 12345 keeps all five digits. An empty text adds no space after the head.
  const struct {
    int number;
    const char* format;
    const char* insert;
    const char* line;
  } cases[] = {
      {-552, "%s", "x", "QVX0552E x\n"},
      {1099, "", "", "QVX1099W\n"},
      {12345, "%s", "big", "QVX12345W big\n"},
      {516, "%s", "Bokm\x86l", "QVX0516W Bokm\u00e5l\n"},  // code page 850 text
  };
  for (const auto& c : cases) {
    ::testing::internal::CaptureStderr();
    WriteErrorMsg(0, c.number, "BIF", c.format, c.insert);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.line);
  }
}

}  // namespace
