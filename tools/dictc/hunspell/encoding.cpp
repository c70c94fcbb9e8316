// Text encodings of Hunspell files: lines to UTF-8, and UTF-8 to and from code points.
#include "encoding.h"

#include <cerrno>
#include <stdexcept>

#include "qvx/utf8.h"

namespace qvx::hunspell {

namespace {

// Hunspell files name some character sets in ways iconv does not know.
std::string iconvName(std::string charset) {
  const std::string ms = "microsoft-";
  if (charset.compare(0, ms.size(), ms) == 0) charset = charset.substr(ms.size());
  return charset;
}

// Case, hyphens and underscores do not count, so "utf-8", "UTF8" and "Utf_8" all bypass iconv.
bool isUtf8Name(const std::string& charset) {
  std::string upper;
  for (const unsigned char c : charset)
    if (c != '-' && c != '_') upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return upper == "UTF8";
}

// Length of the sequence a lead byte starts, 0 for a byte that cannot lead.
std::size_t sequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  // C0 and C1 are left out because they could only start overlong forms, and bytes from F5 up
  // because they would pass U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

LineDecoder::LineDecoder(const std::string& charset) : utf8_(isUtf8Name(charset)) {
  // cd_ keeps its -1 here, which tells the destructor there is nothing to close.
  if (utf8_) return;
  cd_ = iconv_open("UTF-8", iconvName(charset).c_str());
  if (cd_ == reinterpret_cast<iconv_t>(-1))
    throw std::invalid_argument("unknown character set \"" + charset + "\"");
}

LineDecoder::~LineDecoder() {
  if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
}

bool LineDecoder::toUtf8(std::string_view line, std::string& out) {
  out.clear();
  if (utf8_) {
    if (!validUtf8(line)) return false;
    out.assign(line);
    return true;
  }
  // Clears any shift state left by the previous line, which may have stopped halfway on bad input.
  iconv(cd_, nullptr, nullptr, nullptr, nullptr);
  std::string in(line);
  char* src = in.data();
  std::size_t srcLeft = in.size();
  char buffer[1024];
  while (srcLeft > 0) {
    char* dst = buffer;
    std::size_t dstLeft = sizeof buffer;
    const std::size_t done = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
    out.append(buffer, static_cast<std::size_t>(dst - buffer));
    // E2BIG only means the buffer is full: src and srcLeft have advanced, so the next pass carries
    // on from there. Invalid or cut-off sequences end the call, and out may then hold the part
    // converted so far.
    if (done == static_cast<std::size_t>(-1) && errno != E2BIG) return false;
  }
  return true;
}

bool validUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t n = sequenceLength(lead);
    if (n == 0 || i + n > text.size()) return false;
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    if (n > 1) {
      // The loop above accepts 80 to BF, but four lead bytes allow a narrower second byte. E0 9F
      // BF, for example, would spell U+07FF, which fits in two bytes.
      const auto second = static_cast<unsigned char>(text[i + 1]);
      if (lead == 0xE0 && second < 0xA0) return false;  // overlong
      if (lead == 0xED && second > 0x9F) return false;  // surrogate
      if (lead == 0xF0 && second < 0x90) return false;  // overlong
      if (lead == 0xF4 && second > 0x8F) return false;  // past U+10FFFF
    }
    i += n;
  }
  return true;
}

std::u32string toCodePoints(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t n = sequenceLength(lead);
    // The mask keeps the payload bits of the lead byte. C3 A9 gives 3, then 3 << 6 | 0x29, which
    // is U+00E9.
    char32_t c = n == 1 ? lead : n == 2 ? (lead & 0x1F) : n == 3 ? (lead & 0x0F) : (lead & 0x07);
    for (std::size_t k = 1; k < n && i + k < text.size(); ++k)
      c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    out += c;
    i += n == 0 ? 1 : n;
  }
  return out;
}

void appendUtf8(std::u32string_view text, std::string& out) {
  // The qualified name is needed to reach the function for one code point, as the one in this
  // namespace hides it.
  for (const char32_t c : text) qvx::appendUtf8(c, out);
}

std::string toUtf8(std::u32string_view text) {
  std::string out;
  appendUtf8(text, out);
  return out;
}

}  // namespace qvx::hunspell
