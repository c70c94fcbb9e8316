// nlpquery's words on a double-byte page (--cp): a word's text in that page
// and back, for function 17 asked the way the book file builder asks it.
#pragma once
#include <string>

namespace nlpquery {

// The iconv character set nlpquery reads a double-byte page through, or null.
const char* wideCharset(unsigned page);
// UTF-8 text in the page's bytes (a host page's text between shift codes),
// and back; empty when a character has no code.
std::string toWidePage(const std::string& utf8, unsigned page);
std::string fromWidePage(const std::string& bytes, unsigned page);

}  // namespace nlpquery
