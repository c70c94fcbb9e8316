// The double-byte word form: a word of a double-byte page stored as its
// bytes taken for packed 4-bit codes, so the segmenters' look-ups find it.
#include <algorithm>

#include "qvx/dictc/dictc.h"
#include "textcodes.h"
#include "qvx/lexkern/lettercode.h"

namespace qvx::dictc {
namespace {

// The character set each double-byte PC page is read through (the same
// neighbours the engine's tables come from, docs/letter-codes.md).
const char* charsetOf(uint16_t codePage) {
  switch (codePage) {
    case 932:
    case 942: return "IBM943";
    case 944: return "EUC-KR";
    case 948: return "BIG5";
    case 1381: return "GB2312";
    case 933: return "IBM933";  // in the Korean analyser's code (koreanCode)
    default: return nullptr;
  }
}

// 933's bytes in its double-byte code alone: shift codes dropped, a single
// byte b written as its double-byte twin 0x42 b.
std::string hostPairs(const std::string& bytes) {
  constexpr char kShiftOut = 14, kShiftIn = 15, kLatinRow = 0x42;
  std::string out;
  bool shifted = false;
  for (char c : bytes) {
    if (c == kShiftOut || c == kShiftIn) shifted = c == kShiftOut;
    else if (shifted) out += c;
    else out += {kLatinRow, c};
  }
  return out;
}

// The length of the UTF-8 character at `at` and whether it is a Hangul
// syllable (U+AC00-U+D7A3).
size_t utf8Char(const std::string& s, size_t at, bool& hangul) {
  unsigned char b = static_cast<unsigned char>(s[at]);
  size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
  n = std::min(n, s.size() - at);
  uint32_t cp = 0;
  if (n == 3) cp = (b & 0x0Fu) << 12 | (s[at + 1] & 0x3Fu) << 6 | (s[at + 2] & 0x3Fu);
  hangul = cp >= 0xAC00 && cp <= 0xD7A3;
  return n;
}

// A word in the Korean analyser's code: 933's double-byte code, whose
// Hangul syllables are Johab. Every syllable is taken in Johab (933 has
// only some of them), other characters as 933 writes them; empty when one
// has no code.
std::string koreanCode(const std::string& utf8) {
  std::string out;
  for (size_t at = 0; at < utf8.size();) {
    bool hangul = false;
    size_t n = utf8Char(utf8, at, hangul);
    std::string ch = utf8.substr(at, n);
    std::string code = hangul ? convertCharset(ch, "JOHAB", "UTF-8") : hostPairs(convertCharset(ch, "IBM933", "UTF-8"));
    if (code.empty()) return {};
    out += code;
    at += n;
  }
  return out;
}

// One word or "a|b" alternatives in the wide form; false with the message.
bool rewrite(std::string& field, const char* charset, bool host, std::string& error) {
  if (field.empty()) return true;
  std::string out;
  size_t start = 0;
  while (true) {
    size_t bar = field.find('|', start);
    std::string word = field.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    std::string bytes = host ? koreanCode(word) : convertCharset(word, charset, "UTF-8");
    std::string letters = wideWordForm(bytes);
    if (letters.empty()) return error = "no double-byte word form for \"" + word + "\"", false;
    out += (start ? "|" : "") + letters;
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  field = out;
  return true;
}

// The words of a text (separated by single blanks) in the wide form; empty
// when one of them has none.
std::string wideWords(const std::string& text, const char* charset) {
  std::string out;
  for (size_t from = 0, blank; from <= text.size(); from = blank + 1) {
    blank = text.find(' ', from);
    if (blank == std::string::npos) blank = text.size();
    std::string letters = wideWordForm(convertCharset(text.substr(from, blank - from), charset, "UTF-8"));
    if (letters.empty()) return {};
    out += (from ? " " : "") + letters;
  }
  return out;
}

}  // namespace

std::string wideWordForm(const std::string& pageBytes) {
  uint8_t codes[lex::kMaxPackedCodes + 1] = {};
  size_t count = 0;
  if (pageBytes.empty() || pageBytes.find('\0') != std::string::npos ||
      pageBytes.size() * 2 > lex::kMaxPackedCodes)
    return {};
  lex::unpackWord(reinterpret_cast<const uint8_t*>(pageBytes.data()), pageBytes.size(), codes, &count);
  // Codes 1-16 are the letters a-p of the charter.
  std::string letters;
  for (size_t i = 0; i < count; ++i) letters += static_cast<char>('a' + codes[i] - 1);
  return letters;
}

bool toWideWordForms(std::vector<LemmaEntry>& lemmas, uint16_t codePage, std::string& error) {
  const char* charset = charsetOf(codePage);
  if (!charset) return error = "code page " + std::to_string(codePage) + " is no double-byte page", false;
  bool host = codePage == 933;
  for (LemmaEntry& entry : lemmas) {
    if (!rewrite(entry.lemma, charset, host, error)) return false;
    for (std::string& form : entry.forms)
      if (!rewrite(form, charset, host, error)) return false;
  }
  return true;
}

bool toWideThesaurus(std::vector<ThesaurusEntry>& entries, uint16_t codePage, std::string& error) {
  const char* charset = charsetOf(codePage);
  if (!charset) return error = "code page " + std::to_string(codePage) + " is no double-byte PC page", false;
  for (ThesaurusEntry& e : entries) {
    e.head = wideWords(e.head, charset);
    for (SynonymGroup& g : e.groups)
      for (std::string& synonym : g.synonyms) synonym = wideWords(synonym, charset);
  }
  return true;
}

}  // namespace qvx::dictc
