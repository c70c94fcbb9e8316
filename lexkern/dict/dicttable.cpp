// The built-in table of known dictionary file names that function 512
// answers: per language its main dictionary, its two stop-word lists and,
// for most languages, its two abbreviation lists: 131 rows. Afrikaans,
// Catalan, Greek, Icelandic, Russian and Nynorsk have no abbreviation lists.
#include <cstdio>
#include <cstring>

#include "dict/dict.h"

namespace qvx::lex {
namespace {

// One 19-byte row as the caller reads it: name, language id (native order), kind.
struct __attribute__((packed)) DictTableRow {
  char name[16];
  uint16_t language;
  uint8_t kind;
};
static_assert(sizeof(DictTableRow) == 19);

struct Language {
  const char* stem;
  uint16_t language;
  enum Files { kAll, kNoAbbreviations, kMainOnly, kListsOnly, kUs } files;
};

// In row order; a stem with several ids repeats its files for each id.
constexpr Language kLanguages[] = {
    {"afrikaan", 2168, Language::kNoAbbreviations},   {"aktueel", 14034, Language::kMainOnly},
    {"aus", 5991, Language::kAll},        {"brasil", 16072, Language::kAll},
    {"canadien", 7013, Language::kAll},   {"catala", 3820, Language::kNoAbbreviations},
    {"dansk", 4714, Language::kAll},      {"deutsch", 4841, Language::kAll},
    {"dschweiz", 4839, Language::kAll},   {"lxqchs", 4029, Language::kMainOnly},
    {"lxqcht", 4030, Language::kMainOnly}, {"lxqjpn", 10564, Language::kMainOnly},
    {"lxqkor", 11438, Language::kMainOnly}, {"espana", 6156, Language::kAll},
    {"francais", 7011, Language::kAll},   {"francais", 7012, Language::kAll},
    {"francais", 7029, Language::kAll},   {"hellas", 5942, Language::kNoAbbreviations},
    {"islensk", 9752, Language::kNoAbbreviations},    {"italiano", 9771, Language::kAll},
    {"italiano", 9789, Language::kAll},   {"nederlnd", 14034, Language::kAll},
    {"nederlnd", 14032, Language::kAll},  {"norbok", 14138, Language::kAll},
    {"norbok", 14122, Language::kAll},    {"nornyn", 14138, Language::kNoAbbreviations},
    {"nornyn", 14134, Language::kNoAbbreviations},    {"portugal", 16077, Language::kAll},
    {"russian", 17919, Language::kNoAbbreviations},   {"suomi", 6754, Language::kListsOnly},
    {"svensk", 18835, Language::kAll},    {"uk", 5997, Language::kAll},
    {"us", 6011, Language::kUs},
};

struct File {
  const char* extension;
  uint8_t kind;
};
constexpr File kMain = {"dic", 0};
constexpr File kStopLists[] = {{"stb", 9}, {"stw", 5}};
constexpr File kAbbreviations[] = {{"abb", 11}, {"abr", 10}};
constexpr File kUsSpecial[] = {{"cpt", 2}, {"leg", 2}, {"med", 1}};

constexpr int kMaxRows = 131;

struct Table {
  DictTableRow rows[kMaxRows];
  int count = 0;
  void add(const char* stem, const File& f, uint16_t language) {
    if (count == kMaxRows) return;  // the table is fixed; never write past it
    DictTableRow& r = rows[count++];
    std::memset(r.name, 0, sizeof r.name);
    std::snprintf(r.name, sizeof r.name, "%s.%s", stem, f.extension);
    r.language = language;
    r.kind = f.kind;
  }
  Table() {
    for (const Language& l : kLanguages) {
      if (l.files != Language::kListsOnly) add(l.stem, kMain, l.language);
      if (l.files == Language::kMainOnly) continue;
      if (l.files == Language::kUs)
        for (const File& f : kUsSpecial) add(l.stem, f, l.language);
      for (const File& f : kStopLists) add(l.stem, f, l.language);
      if (l.files == Language::kListsOnly || l.files == Language::kNoAbbreviations) continue;
      for (const File& f : kAbbreviations) add(l.stem, f, l.language);
    }
  }
};

}  // namespace

const void* builtinDictionaryTable(uint8_t& rows) {
  static const Table table;
  rows = static_cast<uint8_t>(table.count);
  return table.rows;
}

}  // namespace qvx::lex
