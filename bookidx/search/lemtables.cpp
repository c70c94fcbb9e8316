// The lemma pair tables: pairs of word codes in the header record and in
// lemma blocks.
#include <algorithm>
#include <vector>

#include "ground/booklimits.h"
#include "lemmas/lemmas.h"
#include "qvx/bookfile/bookfile.h"
#include "search.h"

namespace qvx::bookidx {

namespace {
namespace lemtables { constexpr const char* kModule = "BLDINDEX"; }
// Each table: a pair count and a next-block number, then the pairs.
constexpr size_t kHeaderPairs = 1592 / 4;                  // 1592 bytes of pairs
constexpr size_t kBlockPairs = 4088 / 4;                    // 4088 bytes of pairs

struct CodePair {
  uint16_t word, lemma;
};

// The table being filled: the header's (block -1) or a lemma block.
struct Table {
  int32_t block = -1;
  size_t count = 0;
  size_t room() const { return (block < 0 ? kHeaderPairs : kBlockPairs) - count; }
};

void put(const Table& table, const CodePair& pair, XG& xg) {
  if (table.block < 0) {
    xg.header.lem_num[2 + 2 * table.count] = pair.word;
    xg.header.lem_num[3 + 2 * table.count] = pair.lemma;
    return;
  }
  unsigned char* at = xg.lem_cblk[table.block] + 4 + 4 * table.count;
  book::put16(at, pair.word);
  book::put16(at + 2, pair.lemma);
}

void close(const Table& table, XG& xg) {
  if (table.block < 0)
    xg.header.lem_num[0] = static_cast<uint16_t>(table.count);
  else
    book::put16(xg.lem_cblk[table.block], static_cast<uint16_t>(table.count));
}

void nextTable(Table& table, XG& xg) {
  close(table, xg);
  bldlimit(lemtables::kModule, Limit::LemmaBlocks, xg.lem_blks + 1, xg);
  table.block = xg.lem_blks;
  xg.lem_cblk[table.block] =
      static_cast<unsigned char*>(bldgstor("BLDINDEX:lem_cblk", book::kBlockSize, xg));
  ++xg.lem_blks;
  table.count = 0;
}
}  // namespace

void bldlemtables(XG& xg) {
  std::vector<CodePair> pairs;
  pairs.reserve(static_cast<size_t>(xg.lemmas));
  const LemmaPair* from = bldlempairs(xg);
  for (int32_t i = 0; i < xg.lemmas; ++i)
    pairs.push_back({xg.wordcode[from[i].word], xg.wordcode[from[i].lemma]});
  // In word code order, so a reader can search the tables; a word's pairs
  // keep their order.
  std::stable_sort(pairs.begin(), pairs.end(),
                   [](const CodePair& a, const CodePair& b) { return a.word < b.word; });
  Table table;
  for (size_t first = 0; first < pairs.size();) {
    size_t end = first;
    while (end < pairs.size() && pairs[end].word == pairs[first].word) ++end;
    if (end - first > table.room() && table.count != 0) nextTable(table, xg);
    for (size_t i = first; i < end; ++i) {
      if (table.room() == 0) nextTable(table, xg);
      put(table, pairs[i], xg);
      ++table.count;
    }
    first = end;
  }
  close(table, xg);
}

void bldlemlink(uint16_t first, XG& xg) {
  xg.header.lem_num[1] = xg.lem_blks > 0 ? first : 0;
  for (int32_t b = 0; b < xg.lem_blks; ++b) {
    uint16_t next = b + 1 < xg.lem_blks ? bldcount16(lemtables::kModule, int64_t{first} + b + 1, xg) : 0;
    book::put16(xg.lem_cblk[b] + 2, next);
  }
}

}  // namespace qvx::bookidx
