// UTF-8 text in code page 500 and in letter codes, for the compiler, the query tool and their tests.
#include <iconv.h>

#include "qvx/dictc/dictc.h"
#include "textcodes.h"
#include "qvx/lexkern/cptables.h"

namespace qvx::dictc {

std::string convertCharset(const std::string& text, const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  std::string out(text.size() * 4 + 4, '\0');
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size(), outLeft = out.size();
  char* o = out.data();
  size_t rc = iconv(cd, &in, &inLeft, &o, &outLeft);
  iconv_close(cd);
  if (rc == static_cast<size_t>(-1)) return {};
  out.resize(out.size() - outLeft);
  return out;
}

std::string toPage500(const std::string& utf8) { return convertCharset(utf8, "IBM500", "UTF-8"); }
std::string fromPage500(const std::string& page500) { return convertCharset(page500, "UTF-8", "IBM500"); }

bool toLetterCodes(const std::string& text, std::vector<uint8_t>& codes) {
  codes.clear();
  const std::string bytes = toPage500(text);
  const lex::BuiltinPage* page = lex::findBuiltinPage(500);
  for (unsigned char b : bytes) {
    uint16_t code = page->chars[b];
    // A word holds letters, digits and the in-word marks, never the blank.
    if (code == 0 || code == 191) return false;
    if (code >= lex::kNoCharCode) return false;
    codes.push_back(static_cast<uint8_t>(code));
  }
  return !codes.empty();
}

std::string latin1ToUtf8(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace qvx::dictc
