// Code-page text converted for the terminal.
#include "qvx/codepage/oemtext.h"

#include <gtest/gtest.h>

namespace {

TEST(OemText, BookCodePagesToUtf8) {
  const struct {
    const char* text;
    unsigned codePage;
    const char* utf8;
  } cases[] = {
      {"plain ASCII", 850, "plain ASCII"},
      {"Bokm\x86l", 850, "Bokm\u00e5l"},
      {"\x81\x84\x94\xe1", 850, "\u00fc\u00e4\u00f6\u00df"},
      {"\x9b", 850, "\u00f8"},  // the pages differ here
      {"\x9b", 437, "\u00a2"},
      {"\xd5", 850, "\u0131"},
      {"\xd5", 437, "\u2552"},
      {"\xff", 850, "\u00a0"},
      {"\xc9\xcd\xbb", 437, "\u2554\u2550\u2557"},
      {"\x82", 1252, "\u00e9"},  // other pages read as 850
  };
  for (const auto& c : cases) {
    EXPECT_EQ(qvx::codepage::oemToUtf8(c.text, c.codePage), c.utf8) << c.text << " cp " << c.codePage;
  }
  EXPECT_EQ(qvx::codepage::oemToUtf8(std::string_view("a\0b", 3)), std::string("a\0b", 3));
}

TEST(OemText, Utf8ToCodePages) {
  const struct {
    const char* utf8;
    unsigned codePage;
    bool converted;
    const char* out;      // what came out (before the fault)
    const char* missing;  // the character the page lacks
  } cases[] = {
      {"Caf\u00e9", 850, true, "Caf\x82", ""},
      {"Caf\u00e9", 437, true, "Caf\x82", ""},
      {"Caf\u00e9", 1252, true, "Caf\xe9", ""},
      {"Caf\u00e9", 819, true, "Caf\xe9", ""},
      {"\u00f8re", 850, true, "\x9bre", ""},
      {"\u00f8re", 437, false, "", "\u00f8"},  // 437 has no o with stroke
      {"a\u2554", 437, true, "a\xc9", ""},
      {"a\u20ac", 850, false, "a", "\u20ac"},
      {"a\u0131", 1252, false, "a", "\u0131"},  // beyond Latin-1
      {"Caf\u00e9", 999, false, "Caf", "\u00e9"},  // a page without a table takes ASCII
      {"plain", 999, true, "plain", ""},
      {"caf\xc3", 850, false, "caf", ""},  // cut short: no UTF-8
      {"\xff", 850, false, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.utf8) + " cp " + std::to_string(c.codePage));
    std::string out, missing;
    EXPECT_EQ(qvx::codepage::utf8ToCodePage(c.utf8, c.codePage, out, missing), c.converted);
    EXPECT_EQ(out, c.out);
    EXPECT_EQ(missing, c.missing);
  }
}

}  // namespace
