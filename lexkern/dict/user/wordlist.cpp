// The first line of a text word list: written for extracted lists and read
// by the probe. Its text is compared as character values, so a list written
// in a host page reads the same as one in a PC page.
#include "dict/user/wordlist.h"

#include <cstring>

#include "context/context.h"
#include "dict/dict.h"
#include "qvx/lexkern/fileserv.h"
#include "qvx/lexkern/status.h"
#include "text/codepage.h"
#include "qvx/lexkern/cptables.h"

namespace qvx::lex {
namespace {

// Language names by the index of the header's language byte (0: none).
constexpr const char* kLanguageNames[32] = {
    nullptr,    "US",        "UK",        "DEUTSCH", "NEDERLND", "FRANCAIS", "CANADIEN",
    "ITALIANO", "ESPANA",    "SVENSK",    "SUOMI",   "DANSK",    "NORBOK",   "PORTUGAL",
    "ISLENSK",  "HELLAS",    "AFRIKAAN",  "L8422",   "L2511",    "CATALA",   "BRASIL",
    "DSCHWEIZ", "AKTUEEL",   "NORNYN",    "AUS",     "RUSSIAN",  "L15840",   "KOREAN",
    "CHINESES", "CHINESET",  "JAPANESE",  "L19621"};

constexpr uint16_t kPcPage = 850;
constexpr uint16_t kHostPage = 500;

const uint16_t* builtinChars(uint16_t number) { return findBuiltinPage(number)->chars; }

// The character value of an ASCII letter or digit (the PC page holds them
// at their ASCII bytes).
uint16_t valueOf(char c) { return builtinChars(kPcPage)[static_cast<unsigned char>(c)]; }

// The current page's byte of an ASCII character; the character itself when
// the page has no byte for it.
uint8_t byteOf(const uint8_t* reverse, char c) {
  uint16_t v = valueOf(c);
  uint8_t b = v < 256 ? reverse[v] : 0;
  return b ? b : static_cast<uint8_t>(c);
}

int hexDigit(uint16_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (int i = 0; i < 16; ++i)
    if (valueOf(kDigits[i]) == value) return i;
  return -1;
}

// The content byte a text list's kind and language give.
uint8_t contentOf(const DictKindOps& kind, uint16_t language) {
  if (kind.noContent) return 0;
  return dictContentByLanguage(language);
}

}  // namespace

const uint16_t* currentPageChars(const Context& ctx) {
  return ctx.currentPage && ctx.currentPage->tables ? ctx.currentPage->tables->chars
                                                    : builtinChars(kPcPage);
}

void reverseOfChars(const uint16_t* chars, uint8_t* reverse) {
  std::memset(reverse, 0, 256);
  for (int b = 255; b > 0; --b)
    if (chars[b] < 256) reverse[chars[b]] = static_cast<uint8_t>(b);
}

uint8_t dictContentByLanguage(uint16_t language) {
  switch (language) {
    case 11438: case 10564: case 4030: case 4029:
      return ' ';
    case 4841: case 4839: case 14034: case 2168: case 18835: case 4714: case 9752: case 14134:
    case 14122:
      return '5';
    default:
      return '%';
  }
}

const char* wordListLanguageName(uint16_t language) {
  uint8_t index = NlpLangIndex(language);
  return index > 0 && index < 32 ? kLanguageNames[index] : "";
}

uint16_t wordListLanguageOf(const char* name, size_t length) {
  for (uint8_t i = 1; i < 32; ++i)
    if (std::strlen(kLanguageNames[i]) == length && std::memcmp(kLanguageNames[i], name, length) == 0)
      return languageOfIndex(i);
  return 0;
}

size_t wordListHeaderLine(const Context& ctx, uint8_t kind, uint8_t level, uint16_t language,
                          uint8_t* out) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  char text[kWordListLine + 1] = {};
  // Tag, level digits at 5 and 7, kind digit at 10.
  std::snprintf(text, 12, "%s%c.%c K%c", kWordListTag, kHex[level >> 4], kHex[level & 15], kHex[kind & 15]);
  uint8_t reverse[256];
  reverseOfChars(currentPageChars(ctx), reverse);
  size_t n = 0;
  for (const char* c = text; *c; ++c) out[n++] = byteOf(reverse, *c);
  out[n++] = kFieldSeparator;
  for (const char* c = wordListLanguageName(language); *c && n < kWordListLine; ++c)
    out[n++] = byteOf(reverse, *c);
  return n;
}

bool isWordListBreakMark(uint16_t value) {
  for (char c : {'_', '=', '+', ','})
    if (value == valueOf(c)) return true;
  return false;
}

uint16_t NlpProbeWordList(const Context& ctx, const char* path, ProbeResult& result) {
  result = {};
  uint16_t rc = kRcOk;
  int fd = NlpFileOpen(path, 1, &rc);
  if (fd < 0) return kRcUnknownForm;
  uint8_t line[kWordListLine + 1];
  size_t got = 0;
  rc = NlpFileRead(fd, line, sizeof line, &got);
  NlpFileClose(fd);
  if (rc != kRcOk) return kRcUnknownForm;
  size_t length = 0;
  while (length < got && line[length] != '\n' && line[length] != '\r') ++length;
  if (length == got && got > kWordListLine) return kRcUnknownForm;  // no first line within 33
  const uint16_t* chars =
      builtinChars(ctx.currentPage && (ctx.currentPage->flags & kPageHost) ? kHostPage : kPcPage);
  uint16_t values[kWordListLine + 1];
  for (size_t i = 0; i < length; ++i) values[i] = line[i] == kFieldSeparator ? 0x1C : chars[line[i]];
  if (length < 11) return kRcUnknownForm;
  for (size_t i = 0; i < 5; ++i)
    if (values[i] != valueOf(kWordListTag[i])) return kRcUnknownForm;
  int high = hexDigit(values[5]), low = hexDigit(values[7]), kind = hexDigit(values[10]);
  const DictKindOps* ops = kind < 0 ? nullptr : dictKindOps(ctx, static_cast<uint8_t>(kind));
  if (high < 0 || low < 0 || !ops || !ops->wordList) return kRcUnknownForm;
  uint16_t language = 0;
  const uint8_t* sep = static_cast<const uint8_t*>(std::memchr(line, kFieldSeparator, length));
  if (sep) {
    char name[kWordListLine + 1];
    size_t n = 0;
    uint8_t reverse[256];
    reverseOfChars(builtinChars(kPcPage), reverse);  // values back to ASCII
    for (const uint8_t* c = sep + 1; c < line + length; ++c) {
      uint16_t v = values[c - line];
      name[n++] = static_cast<char>(v < 256 ? reverse[v] : 0);
    }
    language = wordListLanguageOf(name, n);
  }
  result.kind = static_cast<uint8_t>(kind);
  result.level = static_cast<uint8_t>(high * 16 + low);
  result.language = language;
  result.content = contentOf(*ops, language);
  return kRcOk;
}

}  // namespace qvx::lex
