// The project's Japanese category scheme: category numbers and their names,
// and the category tables a JS dictionary carries for the segmenter.
#include "scheme.h"

#include <cstdlib>
#include <cstring>
#include <iterator>

namespace qvx::dictc::ja {
namespace {

// Category numbers 1-38; the runs 33, 35, 37 and 38 are the segmenter's own.
constexpr const char* kNames[kMaxJuCategory + 1] = {
    "",           "noun",        "verbal-noun", "adjectival-noun", "adverbial-noun", "proper-noun",
    "person",     "place",       "organisation", "pronoun",        "number",         "verb",
    "adjective",  "adverb",      "adnominal",   "conjunction",     "interjection",   "particle",
    "auxiliary",  "prefix",      "suffix",      "symbol",          "filler",         "other",
    "",           "",            "",            "",                "",               "",
    "",           "",            "",            "char-run",        "",               "numeral-run",
    "",           "katakana-run", "latin-run"};

// Punctuation the hashed character tree knows, as symbols (page 932).
constexpr uint16_t kTreeSymbols[] = {0x8141, 0x8142, 0x8145, 0x8175, 0x8176, 0x8177, 0x8178};
constexpr uint16_t kBuckets = 8;

void put16(std::vector<uint8_t>& t, uint16_t v) {
  t.push_back(static_cast<uint8_t>(v));
  t.push_back(static_cast<uint8_t>(v >> 8));
}

void setBit(uint8_t* mask, int category) { mask[(category - 1) / 8] |= static_cast<uint8_t>(0x80 >> ((category - 1) % 8)); }

}  // namespace

int categoryNumber(const std::string& name) {
  if (name.empty()) return 0;
  if (name.find_first_not_of("0123456789") == std::string::npos) {
    long n = name.size() <= 2 ? std::strtol(name.c_str(), nullptr, 10) : 0;
    return n >= 1 && n <= kMaxJuCategory ? static_cast<int>(n) : 0;
  }
  for (int c = 1; c <= kMaxJuCategory; ++c)
    if (*kNames[c] && name == kNames[c]) return c;
  return 0;
}

const char* categoryName(int number) { return number >= 1 && number <= kMaxJuCategory ? kNames[number] : ""; }

SchemeTables schemeTables() {
  SchemeTables s;
  // A: node 0 ends every list, then one node a symbol; each bucket's nodes
  // ascend by code through their sibling links.
  s.a.assign(8, 0);
  std::vector<uint16_t> heads(kBuckets, 0);
  std::vector<uint16_t> sorted(std::begin(kTreeSymbols), std::end(kTreeSymbols));
  for (size_t i = sorted.size(); i-- > 0;) {
    uint16_t code = sorted[i];
    auto node = static_cast<uint16_t>(s.a.size() / 8);
    put16(s.a, code);
    put16(s.a, 0);
    put16(s.a, heads[code % kBuckets]);
    put16(s.a, kCodeSymbol);
    heads[code % kBuckets] = node;
  }
  for (uint16_t h : heads) put16(s.b, h);
  // C: entry 0 the default connection, entry c the code of category c
  // (a word's code is its category number).
  put16(s.c, kRuleBoundary);
  for (int c = 1; c <= kMaxJuCategory; ++c) put16(s.c, static_cast<uint16_t>(c));
  // D: rule c turns a phrase start (99) into a node of category c; the
  // default rule closes any word node with a boundary (100).
  for (uint16_t rule = 0; rule <= kRuleBoundary; ++rule) {
    uint8_t entry[20] = {};
    uint16_t result = 0;
    if (rule >= 1 && rule <= kMaxJuCategory) {
      result = rule;
      setBit(entry + 4, kCategoryStart);
    } else if (rule == kRuleBoundary) {
      result = kCategoryBoundary;
      for (int c = 1; c <= kMaxJuCategory; ++c) setBit(entry + 4, c);
    }
    entry[2] = static_cast<uint8_t>(result);
    entry[3] = static_cast<uint8_t>(result >> 8);
    s.d.insert(s.d.end(), std::begin(entry), std::end(entry));
  }
  return s;
}

}  // namespace qvx::dictc::ja
