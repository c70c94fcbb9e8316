// The resource library built from the message catalogue, and the named numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "qvx/module.h"
#include "qvx/msgnumbers.h"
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

  static std::string text(unsigned id) {
    char buffer[257];
    int length = text_(id, buffer, sizeof buffer);
    EXPECT_EQ(static_cast<size_t>(length), std::strlen(buffer));
    return buffer;
  }
  static std::vector<unsigned> allIds() {
    std::vector<unsigned> ids(static_cast<size_t>(ids_(nullptr, 0)));
    ids_(ids.data(), static_cast<int>(ids.size()));
    return ids;
  }

  static inline void* module_ = nullptr;
  static inline QvxResStringFn text_ = nullptr;
  static inline QvxResIdsFn ids_ = nullptr;
};

// The code writes numbers by the names the catalogue gives them, so every
// number it writes is one of these; each must reach the built library.
TEST_F(Catalogue, HoldsATextForEveryNumberTheCatalogueNames) {
  ASSERT_NE(text_, nullptr);
  for (int n : qvx::msgno::kAllNumbers) EXPECT_FALSE(text(n).empty()) << "no text for " << n;
  EXPECT_EQ(allIds().size(), std::size(qvx::msgno::kAllNumbers));
}

// The roles of the status numbers: the statuses a build sends, the ones
// that move the bar, and the four ends.
TEST_F(Catalogue, StatusRolesAsTheBuildUsesThem) {
  using qvx::msgno::listed;
  for (int n : {1002, 1009, 1012, 1014, 1016, 1018, 1099})
    EXPECT_TRUE(listed(qvx::msgno::kStageStatuses, n)) << n;
  for (int n : {1003, 1007, 1009, 1011, 1013, 1015, 1017, 1019, 1099})
    EXPECT_TRUE(listed(qvx::msgno::kProgressStatuses, n)) << n;
  for (int n : {1101, 1103, 1105, 1203}) EXPECT_TRUE(listed(qvx::msgno::kEndStatuses, n)) << n;
  EXPECT_EQ(std::size(qvx::msgno::kStageStatuses), 7u);
  EXPECT_EQ(std::size(qvx::msgno::kProgressStatuses), 9u);
  EXPECT_EQ(std::size(qvx::msgno::kEndStatuses), 4u);
  // Every numbered status has a text whose percentage insert matches its role.
  for (int n : qvx::msgno::kProgressStatuses) {
    if (n == 1009 || n == 1099) continue;  // sent as stage statuses too, without a percentage
    EXPECT_NE(text(n).find("%1 percent"), std::string::npos) << n;
  }
}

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
  EXPECT_EQ(buffer[5], 'z');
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
  EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
  for (unsigned id : ids) {
    std::string t = text(id);
    ASSERT_FALSE(t.empty()) << id;
    EXPECT_LE(t.size(), 256u) << id;
    // Inserts are placed with %1..%9 and %0 only; a stray "%s" is a typo.
    for (size_t at = t.find('%'); at != std::string::npos; at = t.find('%', at + 1)) {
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
