// Halving searches of the particle, ending and contracted-pronoun tables,
// and membership of the short lists.
#include "tables.h"

#include <cstring>

namespace qvx::lex::ko {

// Looks texts up in fixed tables by halving and in short lists by a scan from the front. koCompare
// sets the order for the halving, so a table's rows must be sorted in that order or entries are
// missed.
int koCompare(const unsigned char* a, const unsigned char* b) {
  for (;; a += 2, b += 2) {
    // The second byte is read only after a non-NUL first byte, which keeps the scan inside a
    // terminated text. An ended text gives 0 here and sorts before a longer one.
    unsigned ua = a[0] << 8 | (a[0] ? a[1] : 0), ub = b[0] << 8 | (b[0] ? b[1] : 0);
    if (ua != ub) return ua < ub ? -1 : 1;
    if (!a[0] || !a[1]) return 0;
  }
}

namespace {

// The search over `count` fixed fields of `field` bytes.
template <typename Row, typename Key>
int halve(const Row* rows, int count, size_t field, const Text& text, Key key) {
  // The terminator needs a byte as well: a field of 9 bytes takes a text of at most 8.
  if (text.empty() || text.size() + 1 > field) return -1;
  const auto* wanted = reinterpret_cast<const unsigned char*>(text.c_str());
  int low = 0, high = count;
  while (low < high) {
    int middle = (low + high) / 2;
    int order = koCompare(key(rows[middle]), wanted);
    if (order == 0) return middle;
    if (order < 0) low = middle + 1;
    else high = middle;
  }
  return -1;
}

const unsigned char* bytes(const char* s) { return reinterpret_cast<const unsigned char*>(s); }

}  // namespace

int NlpKoFindEnding(const Text& text, KoTable table) {
  auto field = [](const unsigned char* row) { return row; };
  if (table == KoTable::Particles)
    return halve(kParticleTable, kParticleTableCount, kParticleTableField, text, field);
  return halve(kEndingTable, kEndingTableCount, kEndingTableField, text, field);
}

int NlpKoPronounContraction(const Text& word, Text& pronoun, Text& particle) {
  int row = halve(kPronounTable, kPronounTableCount, sizeof kPronounTable[0].form, word,
                  [](const KoPronounRow& r) { return bytes(r.form); });
  // On a miss both outputs keep what the caller had in them.
  if (row >= 0) {
    pronoun = kPronounTable[row].pronoun;
    particle = kPronounTable[row].particle;
  }
  return row;
}

bool inList(const KoWordList& list, const Text& text) {
  for (int i = 0; i < list.count; ++i)
    if (text == list.items[i]) return true;
  return false;
}

bool startsWithOneOf(const KoWordList& list, const Text& text) {
  for (int i = 0; i < list.count; ++i)
    if (startsWith(text, list.items[i])) return true;
  return false;
}

}  // namespace qvx::lex::ko
