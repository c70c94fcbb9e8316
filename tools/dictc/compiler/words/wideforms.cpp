// The double-byte word form: a word of a double-byte page stored as its
// bytes taken for packed 4-bit codes, so the segmenters' look-ups find it.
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
    default: return nullptr;
  }
}

// One word or "a|b" alternatives in the wide form; false with the message.
bool rewrite(std::string& field, const char* charset, std::string& error) {
  if (field.empty()) return true;
  std::string out;
  size_t start = 0;
  while (true) {
    size_t bar = field.find('|', start);
    std::string word = field.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    std::string letters = wideWordForm(convertCharset(word, charset, "UTF-8"));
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
  if (!charset) return error = "code page " + std::to_string(codePage) + " is no double-byte PC page", false;
  for (LemmaEntry& entry : lemmas) {
    if (!rewrite(entry.lemma, charset, error)) return false;
    for (std::string& form : entry.forms)
      if (!rewrite(form, charset, error)) return false;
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
