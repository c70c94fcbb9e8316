// Korean words of pages 933 and 944 rewritten into the Johab code, checked
// against glibc iconv's own conversion.
#include <gtest/gtest.h>

#include <string>

#include "analysis/ko/tests/kojohab.h"
#include "morph/johab.h"

namespace qvx::lex::test {
namespace {

std::string iconvText(const char* to, const std::string& utf8) { return convert(utf8, to, "UTF-8"); }

// The Johab bytes, or "<refused>".
std::string toJohab(uint32_t page, const std::string& bytes, size_t capacity = 80) {
  std::string out(capacity, '\0');
  size_t n = 0;
  if (!NlpKoToJohab(page, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                    reinterpret_cast<uint8_t*>(out.data()), capacity, n))
    return "<refused>";
  return out.substr(0, n);
}

TEST(KoreanToJohab, BothPagesGiveIconvsJohab) {
  // Hangul, Hanja, a full-width symbol and Latin letters; 933 between shift codes.
  for (const char* word : {"학교에서", "韓國語", "가나다ABC", "ABC학교", "“"}) {
    SCOPED_TRACE(word);
    std::string johab = iconvText("JOHAB", word);
    EXPECT_EQ(toJohab(944, iconvText("EUC-KR", word)), johab);
    EXPECT_EQ(toJohab(933, iconvText("IBM933", word)), johab);
  }
  // By hand: 학 is 0xD062, 교 0x8A61; 933 holds them between shift codes.
  EXPECT_EQ(toJohab(933, "\x0E\xD0\x62\x8A\x61\x0F"), "\xD0\x62\x8A\x61");
}

TEST(KoreanToJohab, WhatHasNoJohabCodeIsRefused) {
  struct Case {
    uint32_t page;
    std::string bytes;
  } cases[] = {
      {944, "\xB0"},              // half a character
      {944, "\x80\xA1"},          // no lead byte of the page
      {944, "\xA1\x41"},          // a trail byte outside the page
      {944, std::string("a\0b", 3)},  // a NUL inside the word
      {933, "\x0E\xD0\x62\x8A\x0F"},  // a pair cut by the shift-in
      {933, "\x0E\xD0"},          // a pair cut by the word's end
      {933, "\x0E\x0F\xFF"},      // a single byte without a character
      {932, "\x93\xFA"},          // not a Korean page
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    EXPECT_EQ(toJohab(c.page, c.bytes), "<refused>");
  }
  // The result must fit: a character that would pass the capacity refuses the word.
  std::string word = iconvText("EUC-KR", "학교");
  EXPECT_EQ(toJohab(944, word, 4).size(), 4u);
  EXPECT_EQ(toJohab(944, word, 3), "<refused>");
  EXPECT_EQ(toJohab(933, iconvText("IBM933", "학교"), 3), "<refused>");
}

}  // namespace
}  // namespace qvx::lex::test
