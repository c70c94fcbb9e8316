// Text encodings of Hunspell files: lines to UTF-8, and UTF-8 to and from code points.
#pragma once
#include <iconv.h>

#include <string>
#include <string_view>

namespace qvx::hunspell {

// Converts lines from a file's character set (its SET directive) to UTF-8.
class LineDecoder {
 public:
  // Throws std::invalid_argument when the character set is unknown.
  explicit LineDecoder(const std::string& charset);
  ~LineDecoder();
  LineDecoder(const LineDecoder&) = delete;
  LineDecoder& operator=(const LineDecoder&) = delete;

  // False when the line holds bytes that are not text of the character set.
  bool toUtf8(std::string_view line, std::string& out);

 private:
  bool utf8_ = false;
  iconv_t cd_ = reinterpret_cast<iconv_t>(-1);
};

// Strict UTF-8: no overlong forms, surrogates or code points past U+10FFFF.
bool validUtf8(std::string_view text);
// `text` must be valid UTF-8.
std::u32string toCodePoints(std::string_view text);
void appendUtf8(std::u32string_view text, std::string& out);
std::string toUtf8(std::u32string_view text);

}  // namespace qvx::hunspell
