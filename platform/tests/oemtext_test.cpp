// Code-page text converted for the terminal.
#include "qvx/oemtext.h"

#include <gtest/gtest.h>

namespace {

// Checks the conversion of code-page bytes to UTF-8 from a table, with bytes such as 0x9B and 0xD5
// that differ between pages 437 and 850.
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
    EXPECT_EQ(qvx::plat::oemToUtf8(c.text, c.codePage), c.utf8) << c.text << " cp " << c.codePage;
  }
  // The length is given on both sides, because a zero byte must pass through and not end the text.
  EXPECT_EQ(qvx::plat::oemToUtf8(std::string_view("a\0b", 3)), std::string("a\0b", 3));
}

}  // namespace
