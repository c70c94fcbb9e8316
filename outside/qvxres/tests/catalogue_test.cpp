/*
 * Tests the message catalogue through the two entries of its loaded module: one copies a text by
 * number into a caller's buffer, the other lists the numbers that exist. The suite loads the
 * module once and shares the entry pointers among the tests. The helpers text and allIds wrap the
 * raw calls for checks on content, while the tests of bounds and short lists call the entries
 * directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "qvx/module.h"
#include "qvx/qvxres.h"

namespace {

class Catalogue : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    module_ = qvx::plat::loadModule(qvx::plat::modulePath(QVX_BIN_DIR, "QVXRES"), &error);
    ASSERT_NE(module_, nullptr) << error;
    text_ = reinterpret_cast<QvxResStringFn>(qvx::plat::moduleEntry(module_, QVX_RES_STRING_ENTRY));
    ids_ = reinterpret_cast<QvxResIdsFn>(qvx::plat::moduleEntry(module_, QVX_RES_IDS_ENTRY));
  }
  static void TearDownTestSuite() { qvx::plat::freeModule(module_); }

  // The returned length leaves out the terminating NUL, so it has to equal strlen of what was
  // copied; every lookup through this helper checks that too.
  static std::string text(unsigned id) {
    char buffer[257];
    int length = text_(id, buffer, sizeof buffer);
    EXPECT_EQ(static_cast<size_t>(length), std::strlen(buffer));
    return buffer;
  }
  // Calls the entry twice: a null list of size 0 only asks for the count, then the sized vector is
  // filled.
  static std::vector<unsigned> allIds() {
    std::vector<unsigned> ids(static_cast<size_t>(ids_(nullptr, 0)));
    ids_(ids.data(), static_cast<int>(ids.size()));
    return ids;
  }

  static inline void* module_ = nullptr;
  static inline QvxResStringFn text_ = nullptr;
  static inline QvxResIdsFn ids_ = nullptr;
};

TEST_F(Catalogue, HoldsATextForEveryNumberTheBuildServicesWrite) {
  // The suite's setup asserts only the module handle, so a missing text entry shows up here,
  // before the first call through the pointer.
  ASSERT_NE(text_, nullptr);
  const unsigned numbers[] = {
      502,  506,  508,  512,  513,  516,  518,  542,  544,  546,  548,  550,  552,
      564,  566,  568,  570,  572,  574,  576,  578,  1036, 1064, 1066, 1068, 1070,
      1092, 1200, 1204, 3002, 3101, 4002, 4004, 4008, 5024, 5096, 6500, 7018, 9000,
      9016, 9018, 536,  1208, 1210, 1212, 1214,
      // status and end numbers
      1002, 1003, 1007, 1009, 1011, 1012, 1013, 1014, 1015, 1016, 1017, 1018, 1019,
      1099, 1101, 1103, 1105, 1203};
  for (unsigned n : numbers) EXPECT_FALSE(text(n).empty()) << "no text for " << n;
}

// The number is 31200 plus the row, so the order of the names is part of the contract: row 15 is
// 31215, "U.S. English". Number 31216, just past the last row, must have no text.
TEST_F(Catalogue, LanguageDisplayNamesFollowTheLanguageTableRows) {
  const char* names[16] = {"Canadian French", "Danish",       "Dutch",
                           "Dutch Modern",    "French",       "German",
                           "Italian",         "Norwegian Bokm\x86l",  // code page 850
                           "Norwegian Nynorsk", "Portuguese", "Spanish",
                           "Swedish",         "Swiss German", "U.K. English",
                           "Brazilian Portuguese", "U.S. English"};
  for (unsigned row = 0; row < 16; ++row) EXPECT_EQ(text(31200 + row), names[row]) << row;
  EXPECT_EQ(text(31216), "");
}

TEST_F(Catalogue, CopiesAreBoundedAndMissingTextsAreEmpty) {
  char buffer[8];
  std::memset(buffer, 'z', sizeof buffer);
  EXPECT_EQ(text_(31215, buffer, 5), 4);  // "U.S. English" cut to 4 bytes and a NUL
  EXPECT_STREQ(buffer, "U.S.");
  // The size of 5 covers indexes 0 to 4, the last holding the NUL, so index 5 must still have its
  // fill byte.
  EXPECT_EQ(buffer[5], 'z');
  // A size of 1 has room for the NUL alone, so the result is an empty string of length 0.
  EXPECT_EQ(text_(31215, buffer, 1), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(text_(31215, nullptr, 8), 0);
  EXPECT_EQ(text_(31215, buffer, 0), 0);
  EXPECT_EQ(text_(1, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");
}

TEST_F(Catalogue, ListedNumbersAreAscendingAndEachHasAWellFormedText) {
  std::vector<unsigned> ids = allIds();
  ASSERT_FALSE(ids.empty());
  EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
  // Sorted order still allows equal neighbours; finding none makes the list strictly ascending,
  // with no number twice.
  EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
  for (unsigned id : ids) {
    std::string t = text(id);
    ASSERT_FALSE(t.empty()) << id;
    EXPECT_LE(t.size(), 256u) << id;
    // Inserts are placed with %1..%9 and %0 only; a stray "%s" is a typo.
    for (size_t at = t.find('%'); at != std::string::npos; at = t.find('%', at + 1)) {
      // The size test comes first so that a '%' ending the text fails without reading past it. A
      // doubled "%%" fails as well, because a digit must follow.
      EXPECT_TRUE(at + 1 < t.size() && t[at + 1] >= '0' && t[at + 1] <= '9')
          << id << ": " << t;
    }
  }
  // A short list answers the full count and fills only what fits.
  unsigned two[2] = {0, 0};
  EXPECT_EQ(ids_(two, 2), static_cast<int>(ids.size()));
  EXPECT_EQ(two[0], ids[0]);
  EXPECT_EQ(two[1], ids[1]);
}

}  // namespace
