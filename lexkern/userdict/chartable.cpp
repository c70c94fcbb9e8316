// The per-language character tables of text word list entries
// (docs/user-word-lists.md, "Letters by language").
#include "chartable.h"

#include <array>

namespace qvx::lex::userdict {
namespace {

using Table = std::array<uint8_t, 256>;

// The two blocks of letters of the charter: the Latin letters, and the
// second block, which holds Greek or Russian as the page has it.
bool isLatinLetter(unsigned c) { return (c >= 1 && c <= 26) || (c >= 29 && c <= 61) || (c >= 129 && c <= 154) ||
                                       (c >= 157 && c <= 189); }
bool isPlainLatin(unsigned c) { return (c >= 1 && c <= 26) || (c >= 129 && c <= 154); }
bool isSecondBlock(unsigned c) { return (c >= 81 && c <= 111) || (c >= 119 && c <= 125) || (c >= 209 && c <= 239) ||
                                        (c >= 247 && c <= 253); }
bool isLetter(unsigned c) { return isLatinLetter(c) || isSecondBlock(c); }

constexpr uint8_t kAe = 56, kAUmlaut = 45, kOSlash = 59, kOUmlaut = 48;
constexpr uint8_t kCap = 128;

Table identity() {
  Table t{};
  for (unsigned c = 0; c < 256; ++c) t[c] = static_cast<uint8_t>(c);
  return t;
}

// Every letter of a script the predicate accepts, the rest refused.
template <typename Accepts>
Table lettersOf(Accepts accepts) {
  Table t = identity();
  for (unsigned c = 0; c < 256; ++c)
    if (isLetter(c) && !accepts(c)) t[c] = 0;
  return t;
}

void spell(Table& t, uint8_t from, uint8_t to) {
  t[from] = to;
  t[from + kCap] = static_cast<uint8_t>(to + kCap);
}

// Latin-script languages: the Latin letters.
Table latin() { return lettersOf(isLatinLetter); }

// Swedish and Finnish write ä and ö where Danish and Norwegian write æ and
// ø; their dictionaries hold only the first, so a list takes those.
Table swedishFinnish() {
  Table t = latin();
  spell(t, kAe, kAUmlaut);
  spell(t, kOSlash, kOUmlaut);
  return t;
}

// Icelandic keeps æ, ð and þ; its ö is sometimes typed as the Danish ø.
Table icelandic() {
  Table t = latin();
  spell(t, kOSlash, kOUmlaut);
  return t;
}

// Russian: the Russian alphabet of the second block (а-я, with ю and я at
// 120 and 121) and the plain Latin letters of names; no accented Latin.
Table russian() {
  return lettersOf([](unsigned c) {
    return isPlainLatin(c) || (c >= 81 && c <= 111) || c == 120 || c == 121 || (c >= 209 && c <= 239) ||
           c == 248 || c == 249;
  });
}

// Greek: the Greek alphabet with its accented vowels (120-124, capitals 250-
// 252) and the plain Latin letters of names; no accented Latin.
Table greek() {
  return lettersOf([](unsigned c) {
    return isPlainLatin(c) || (c >= 81 && c <= 111) || (c >= 120 && c <= 124) || (c >= 209 && c <= 239) ||
           (c >= 250 && c <= 252);
  });
}

// 19621: a language the library knows by its id alone; its lists may hold
// the letters of either block.
Table anyLetter() { return identity(); }

const Table kLatin = latin();
const Table kSwedishFinnish = swedishFinnish();
const Table kIcelandic = icelandic();
const Table kRussian = russian();
const Table kGreek = greek();
const Table kAnyLetter = anyLetter();

bool convertCodes(const uint8_t* table, Term& codes) {
  Term out(codes.size());
  for (size_t i = 0; i < codes.size(); ++i) {
    uint8_t c = codes[i];
    if (!isLetter(c)) {
      out[i] = c;
      continue;
    }
    if (!table[c]) return false;
    out[i] = table[c];
  }
  codes.swap(out);
  return true;
}

}  // namespace

const uint8_t* entryCharTable(uint16_t language) {
  switch (language) {
    case 4029: case 4030: case 10564: case 11438: return nullptr;
    case 17919: return kRussian.data();
    case 18835: case 6754: return kSwedishFinnish.data();
    case 19621: return kAnyLetter.data();
    case 9752: return kIcelandic.data();
    case 5942: return kGreek.data();
    default: return kLatin.data();
  }
}

bool convertEntry(uint16_t language, Entry& entry) {
  const uint8_t* table = entryCharTable(language);
  if (!table) return true;
  Entry converted = entry;
  if (!convertCodes(table, converted.term) || !convertCodes(table, converted.info.hyph) ||
      !convertCodes(table, converted.info.syn) || !convertCodes(table, converted.info.morp))
    return false;
  entry = std::move(converted);
  return true;
}

}  // namespace qvx::lex::userdict
