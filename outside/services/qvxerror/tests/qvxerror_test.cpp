// The outside error writer stand-in: messages reach the registered sink with their handle, number, component and text.
#include "qvx/qvxerror.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Holds std::string copies, so a record stays readable after the sink call that delivered it has
// returned.
struct Written {
  uint32_t handle;
  int number;
  std::string component;
  std::string text;
};

// The context is the vector given at registration. A null component is stored as "(null)", because
// a std::string cannot be built from a null pointer. The text has no such guard, so the tests rely
// on it never being null, even for a null format.
void collect(void* context, uint32_t handle, int number, const char* component,
             const char* text) {
  static_cast<std::vector<Written>*>(context)->push_back(
      {handle, number, component ? component : "(null)", text});
}

class ErrorWriter : public ::testing::Test {
 protected:
  // A registered sink outlives the test body, while its context points to a vector local to that
  // body. Clearing both sinks keeps the next test's messages out of a destroyed vector.
  void TearDown() override {
    QvxSetErrorSink(nullptr, nullptr);
    QvxSetErrorInsertSink(nullptr, nullptr);
  }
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
  // The expected text has 5000 + 1 + 3 = 5004 characters; its tail "|end" shows that nothing is
  // cut after the long insert.
  std::string longText(5000, 'a');
  WriteErrorMsg(0, 1, nullptr, "%s|%s", longText.c_str(), "end");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, longText + "|end");
}

TEST_F(ErrorWriter, WithoutSinkOneUtf8LinePerMessageOnStderr) {
  // The number is padded to at least four digits, and its sign picks the letter: -552 gives 0552E,
  // 1099 gives 1099W. An empty text leaves no blank after the letter. The byte 0x86 must come out
  // as the two UTF-8 bytes of U+00E5.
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

// The inserts of each message, one per conversion item of its format.
std::vector<std::string> insertsOf(const char* list) {
  std::vector<std::string> out;
  // The list is a run of NUL-terminated strings closed by an empty one: "x", NUL, "7", NUL, NUL
  // gives x and 7. Each step skips the string just stored and its NUL. An empty string ends the
  // walk, so the cases here use only non-empty inserts.
  for (const char* p = list; *p != '\0'; p += out.back().size() + 1) out.emplace_back(p);
  return out;
}

struct WithInserts {
  int number;
  std::string text;
  std::vector<std::string> inserts;
};

void collectInserts(void* context, uint32_t, int number, const char*, const char* text,
                    const char* inserts) {
  static_cast<std::vector<WithInserts>*>(context)->push_back({number, text, insertsOf(inserts)});
}

TEST_F(ErrorWriter, TheInsertSinkGetsEachItemOfTheFormatApart) {
  std::vector<WithInserts> seen;
  std::vector<Written> plain;
  QvxSetErrorInsertSink(&collectInserts, &seen);
  QvxSetErrorSink(&collect, &plain);  // both sinks get every message
  const std::string path = "/books/my guide.boo";
  // This is 2 to the power 47, so it survives only if %llu is read as a 64-bit argument.
  const unsigned long long address = 140737488355328ull;
  WriteErrorMsg(0, -546, "BIF", "%s %s", "J7Jto", path.c_str());
  WriteErrorMsg(0, -548, "BIF", "%s ", path.c_str());
  WriteErrorMsg(0, 6500, "BIF", "%s %d", "buildbif.cpp", -42);
  // Each insert keeps the width and precision of its item, as " 3.14" and "7   " show. The %%
  // takes no argument and adds no insert, so seven items give six inserts.
  WriteErrorMsg(0, 1, nullptr, "%5.2f|%-4u|%llu|%c|%ld|%%|%x", 3.14159, 7u, address, 'q',
                -70000L, 255u);
  // A star takes its value from the arguments and is no insert itself: 4 and 9 give "   9", 2 and
  // "abcdef" give "ab".
  WriteErrorMsg(0, 2, nullptr, "%*d|%.*s", 4, 9, 2, "abcdef");
  WriteErrorMsg(0, 3, nullptr, "Error: bookconv, AllocFifCols");
  WriteErrorMsg(0, 4, nullptr, nullptr);
  WriteErrorMsg(0, 5, nullptr, "%s", std::string(5000, 'z').c_str());
  QvxSetErrorInsertSink(nullptr, nullptr);

  ASSERT_EQ(seen.size(), 8u);
  EXPECT_EQ(seen[0].inserts, (std::vector<std::string>{"J7Jto", path}));
  EXPECT_EQ(seen[0].text, "J7Jto " + path);
  EXPECT_EQ(seen[1].inserts, std::vector<std::string>{path});
  EXPECT_EQ(seen[2].inserts, (std::vector<std::string>{"buildbif.cpp", "-42"}));
  EXPECT_EQ(seen[3].inserts,
            (std::vector<std::string>{" 3.14", "7   ", "140737488355328", "q", "-70000", "ff"}));
  EXPECT_EQ(seen[3].text, " 3.14|7   |140737488355328|q|-70000|%|ff");
  EXPECT_EQ(seen[4].inserts, (std::vector<std::string>{"   9", "ab"}));
  EXPECT_TRUE(seen[5].inserts.empty());
  EXPECT_EQ(seen[5].text, "Error: bookconv, AllocFifCols");
  EXPECT_TRUE(seen[6].inserts.empty());
  EXPECT_EQ(seen[7].inserts, std::vector<std::string>{std::string(5000, 'z')});
  EXPECT_EQ(plain.size(), 8u);
}

}  // namespace
