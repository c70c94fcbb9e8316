// Korean words of pages 933 and 944 rewritten into the analyser's Johab
// code and back, checked against glibc iconv's own conversions.
#include <gtest/gtest.h>

#include <string>

#include "kojohab.h"
#include "morph/doublebyte/johab.h"

namespace qvx::lex::test {
namespace {

std::string euc(const std::string& utf8) { return convert(utf8, "EUC-KR", "UTF-8"); }
std::string host(const std::string& utf8) { return convert(utf8, "IBM933", "UTF-8"); }
// 933's double-byte code of a text of double-byte characters: its shift codes dropped.
std::string hostPairs(const std::string& utf8) {
  std::string h = host(utf8);
  std::string out;
  for (char c : h)
    if (c != '\x0E' && c != '\x0F') out += c;
  return out;
}

// 933's text of a word as a form stands alone: iconv leaves the end shifted,
// a form closes it.
std::string hostForm(const std::string& utf8) {
  std::string h = host(utf8);
  size_t out = h.rfind('\x0E'), in = h.rfind('\x0F');
  if (out != std::string::npos && (in == std::string::npos || in < out)) h += '\x0F';
  return h;
}

using Convert = bool (*)(uint32_t, const uint8_t*, size_t, uint8_t*, size_t, size_t&);
// The converted bytes, or "<refused>".
std::string run(Convert f, uint32_t page, const std::string& bytes, size_t capacity = 80) {
  std::string out(capacity, '\0');
  size_t n = 0;
  if (!f(page, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), reinterpret_cast<uint8_t*>(out.data()),
         capacity, n))
    return "<refused>";
  return out.substr(0, n);
}
std::string toJohab(uint32_t page, const std::string& bytes, size_t capacity = 80) {
  return run(NlpKoToJohab, page, bytes, capacity);
}

TEST(KoreanToJohab, BothPagesGiveTheAnalysersCode) {
  struct Case {
    const char* word;
    std::string code;
  } cases[] = {
      {"학교에서", jo("학교에서")},                    // Hangul is Johab
      {"\xED\x95\x99", "\xD0\x62"},                    // 학 by hand
      {"韓國語", hostPairs("韓國語")},                 // Hanja as 933 writes them
      {"ABC학교", "\x42\xC1\x42\xC2\x42\xC3" + jo("학교")},  // Latin letters in row 0x42
      {"학교1", jo("학교") + "\x42\xF1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(toJohab(944, euc(c.word)), c.code);
    EXPECT_EQ(toJohab(933, host(c.word)), c.code);
  }
  // The way back gives each page its own text: Latin letters and digits
  // as single bytes, 933's other characters between shift codes.
  for (const char* word : {"학교에서", "韓國語", "“가”", "abc", "ABC학교", "학교1", "a학b교c"}) {
    SCOPED_TRACE(word);
    EXPECT_EQ(run(NlpKoFromJohab, 944, toJohab(944, euc(word))), euc(word));
    EXPECT_EQ(run(NlpKoFromJohab, 933, toJohab(933, host(word))), hostForm(word));
  }
  EXPECT_EQ(run(NlpKoFromJohab, 933, "\x42\x81\x42\x82"), "\x81\x82");  // abc's start, no shift codes
  EXPECT_EQ(run(NlpKoFromJohab, 933, jo("학"), 3), "<refused>");  // the shift-in must fit too
}

TEST(KoreanToJohab, WhatHasNoCodeIsRefused) {
  struct Case {
    uint32_t page;
    std::string bytes;
  } cases[] = {
      {944, "\xB0"},                   // half a character
      {944, "\xA1\x41"},               // a pair the page does not have
      {944, std::string("a\0b", 3)},   // a NUL inside the word
      {944, "\x01"},                   // a control byte
      {933, "\x0E\xD0\x62\x8A\x0F"},   // a pair cut by the shift-in
      {933, "\x0E\xD0"},               // a pair cut by the word's end
      {933, "\x40"},                   // a blank
      {932, "\x93\xFA"},               // not a Korean page
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(toJohab(c.page, c.bytes), "<refused>");
  }
  // The result must fit.
  EXPECT_EQ(toJohab(944, euc("학교"), 4).size(), 4u);
  EXPECT_EQ(toJohab(944, euc("학교"), 3), "<refused>");
  EXPECT_EQ(toJohab(933, host("학교"), 3), "<refused>");
  EXPECT_EQ(run(NlpKoFromJohab, 944, jo("학"), 1), "<refused>");
  EXPECT_EQ(run(NlpKoFromJohab, 944, "\xD0"), "<refused>");   // an odd length
  EXPECT_EQ(run(NlpKoFromJohab, 939, jo("학")), "<refused>");
}

}  // namespace
}  // namespace qvx::lex::test
