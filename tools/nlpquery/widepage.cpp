// nlpquery's words on a double-byte page: UTF-8 to the page's bytes and
// back through iconv, the character sets the engine's page tables come from.
#include "widepage.h"

#include <iconv.h>

namespace nlpquery {
namespace {

// The text in another character set, flushed; empty when iconv fails.
std::string convert(const std::string& text, const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  std::string out(text.size() * 4 + 8, '\0');
  char* in = const_cast<char*>(text.data());
  char* o = out.data();
  size_t inLeft = text.size(), outLeft = out.size();
  bool ok = iconv(cd, &in, &inLeft, &o, &outLeft) != static_cast<size_t>(-1) &&
            iconv(cd, nullptr, nullptr, &o, &outLeft) != static_cast<size_t>(-1);
  iconv_close(cd);
  if (!ok) return {};
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace

const char* wideCharset(unsigned page) {
  switch (page) {
    case 932: case 942: return "IBM943";
    case 944: return "EUC-KR";
    case 948: return "BIG5";
    case 1381: return "GB2312";
    case 933: return "IBM933";
    case 935: return "IBM935";
    case 937: return "IBM937";
    case 939: return "IBM939";
    default: return nullptr;
  }
}

std::string toWidePage(const std::string& utf8, unsigned page) {
  const char* charset = wideCharset(page);
  if (!charset) return {};
  return convert(utf8, charset, "UTF-8");
}

std::string fromWidePage(const std::string& bytes, unsigned page) {
  const char* charset = wideCharset(page);
  return charset ? convert(bytes, "UTF-8", charset) : std::string();
}

}  // namespace nlpquery
