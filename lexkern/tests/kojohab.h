// Korean text for the tests of the Korean analyser and function 17's Korean
// path: UTF-8 in the test, Johab for the library, converted by glibc iconv
// (independent of the library's code).
#pragma once
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace qvx::lex::test {

inline std::string convert(const std::string& text, const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  std::string out(text.size() * 4 + 4, '\0');
  char* in = const_cast<char*>(text.data());
  char* o = out.data();
  size_t inLeft = text.size(), outLeft = out.size();
  EXPECT_NE(iconv(cd, &in, &inLeft, &o, &outLeft), static_cast<size_t>(-1)) << text;
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  return out;
}
// UTF-8 -> Johab, and back.
inline std::string jo(const std::string& utf8) { return convert(utf8, "JOHAB", "UTF-8"); }
inline std::string un(const std::string& johab) { return convert(johab, "UTF-8", "JOHAB"); }

}  // namespace qvx::lex::test
