// The book's 8-bit text turned into UTF-8 for the terminal, and UTF-8 text
// turned into an 8-bit code page.
#include "qvx/codepage/oemtext.h"

#include "qvx/codepage/codepage.h"

namespace qvx::codepage {

std::string oemToUtf8(std::string_view text, unsigned codePage) {
  const char* const* upper = codePage == 437 ? kCp437Upper : kCp850Upper;
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  for (char c : text) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x80)
      out += c;
    else
      out += upper[byte - 0x80];
  }
  return out;
}

namespace {

constexpr unsigned kLatin1 = 819;
constexpr unsigned kWindowsLatin1 = 1252;

// The length of the UTF-8 sequence at `at`, checked; 0 when none starts there.
size_t sequenceLength(std::string_view utf8, size_t at) {
  unsigned char lead = static_cast<unsigned char>(utf8[at]);
  size_t length = lead < 0x80 ? 1 : lead >= 0xF5 ? 0 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (length == 0 || at + length > utf8.size()) return 0;
  for (size_t i = 1; i < length; ++i)
    if ((static_cast<unsigned char>(utf8[at + i]) & 0xC0) != 0x80) return 0;
  return length;
}

// The byte of one character outside ASCII in the page, or -1.
int byteOf(std::string_view character, unsigned codePage) {
  if (codePage == kLatin1 || codePage == kWindowsLatin1) {
    // Two-byte sequences up to U+00FF are the page's upper half.
    if (character.size() != 2) return -1;
    int point = (static_cast<unsigned char>(character[0]) & 0x1F) << 6 |
                (static_cast<unsigned char>(character[1]) & 0x3F);
    return point <= 0xFF ? point : -1;
  }
  if (codePage != 437 && codePage != 850) return -1;
  const char* const* upper = codePage == 437 ? kCp437Upper : kCp850Upper;
  for (int i = 0; i < 128; ++i)
    if (character == upper[i]) return 0x80 + i;
  return -1;
}

}  // namespace

bool utf8ToCodePage(std::string_view utf8, unsigned codePage, std::string& out,
                    std::string& missing) {
  out.clear();
  missing.clear();
  for (size_t at = 0; at < utf8.size();) {
    size_t length = sequenceLength(utf8, at);
    if (length == 0) return false;
    std::string_view character = utf8.substr(at, length);
    int byte = length == 1 ? static_cast<unsigned char>(character[0]) : byteOf(character, codePage);
    if (byte < 0) {
      missing = character;
      return false;
    }
    out.push_back(static_cast<char>(byte));
    at += length;
  }
  return true;
}

}  // namespace qvx::codepage
