// The synonym section: one record per lemma (a 0 for a lemma without
// synonyms), each synonym as text items of its words closed by an empty
// extended item, records packed into blocks found through a head index of
// each block's first word number.
#include "synwriter.h"

#include <array>
#include <map>
#include <set>

#include "lettercoder.h"
#include "qvx/dict/dictformat.h"
#include "qvx/lexkern/lettercode.h"
#include "qvx/dict/synsection.h"
#include "wordsection.h"

namespace qvx::dictc {
namespace {

using namespace lex::synfmt;
using Word = std::vector<uint8_t>;
using Synonym = std::vector<Word>;  // its words

struct Group {
  uint8_t pos;
  std::vector<Synonym> synonyms;
};
using Record = std::vector<Group>;

void pushNumber(Nibbles& n, size_t value) {
  for (; value >= 15; value -= 15) n.push_back(15);
  n.push_back(static_cast<uint8_t>(value));
}

size_t joinedLength(const Synonym& s) {
  size_t n = s.size() - 1;
  for (const Word& w : s) n += w.size();
  return n;
}

bool sameSmall(const Synonym& s, const Word& lemma) {
  Word joined;
  for (const Word& w : s) {
    if (!joined.empty()) joined.push_back(lex::kLetterInvalid);
    joined.insert(joined.end(), w.begin(), w.end());
  }
  return sortKey(joined) == sortKey(lemma);
}

// A synonym's words in letter codes: false when one has none, or when it
// does not fit the reader's slot.
bool codeSynonym(const std::string& text, Synonym& out) {
  out.clear();
  size_t from = 0;
  for (size_t blank; from <= text.size(); from = blank + 1) {
    blank = text.find(' ', from);
    if (blank == std::string::npos) blank = text.size();
    Word w;
    if (!toLetterCodes(text.substr(from, blank - from), w) || w.empty()) return false;
    out.push_back(w);
  }
  return !out.empty() && joinedLength(out) <= kMaxText && out.size() < kMaxRecordItems;
}

// Every head word's groups given to the lemmas of its small-letter form.
void gatherRecords(const std::vector<Word>& lemmaCodes, const std::vector<ThesaurusEntry>& thesaurus,
                   ThesaurusCounts& counts, std::vector<Record>& records) {
  std::map<Word, std::vector<size_t>> bySmall;
  for (size_t i = 0; i < lemmaCodes.size(); ++i) bySmall[sortKey(lemmaCodes[i])].push_back(i);
  records.assign(lemmaCodes.size(), {});
  std::vector<std::set<Synonym>> kept(lemmaCodes.size());
  for (const ThesaurusEntry& e : thesaurus) {
    Word head;
    auto it = toLetterCodes(e.head, head) ? bySmall.find(sortKey(head)) : bySmall.end();
    if (it == bySmall.end()) {
      ++counts.headsSkipped;
      continue;
    }
    for (const SynonymGroup& g : e.groups) {
      std::vector<Synonym> coded;
      for (const std::string& text : g.synonyms) {
        Synonym s;
        if (codeSynonym(text, s)) coded.push_back(s);
        else ++counts.synonymsLeftOut;
      }
      for (size_t lemma : it->second) {
        Group group{g.pos, {}};
        for (const Synonym& s : coded) {
          // Each once per record, never the lemma itself, and no more than
          // the reader's table holds.
          if (sameSmall(s, lemmaCodes[lemma]) || kept[lemma].count(s)) continue;
          if (kept[lemma].size() == kMaxRecordItems) {
            ++counts.synonymsLeftOut;
            continue;
          }
          kept[lemma].insert(s);
          group.synonyms.push_back(s);
          ++counts.synonyms;
        }
        if (!group.synonyms.empty()) records[lemma].push_back(std::move(group));
      }
    }
  }
}

LetterCoder lettersOf(const std::vector<Record>& records) {
  std::array<size_t, 256> freq{};
  for (const Record& r : records)
    for (const Group& g : r)
      for (const Synonym& s : g.synonyms)
        for (const Word& w : s)
          for (uint8_t c : w) ++freq[c];
  return LetterCoder(freq);
}

Nibbles encodeRecord(const Record& r, const LetterCoder& letters) {
  Nibbles n;
  if (r.empty()) return Nibbles{0};
  for (size_t g = 0; g < r.size(); ++g) {
    size_t items = 0;
    for (const Synonym& s : r[g].synonyms) items += s.size() + 1;
    pushNumber(n, items);
    n.push_back(static_cast<uint8_t>((g + 1 == r.size() ? kLastFlag : 0) | r[g].pos));
    size_t item = 0;
    for (const Synonym& s : r[g].synonyms) {
      for (const Word& w : s) {
        n.push_back(static_cast<uint8_t>((++item == items ? kLastFlag : 0) | kText));
        pushNumber(n, w.size());
        for (uint8_t c : w) letters.push(n, c);
      }
      // The closing item: an empty extended text, whose skip flag ends the
      // synonym (with no inflection data, no sub-kind code is written). As
      // the group's last item its head is 15, the escape code: the escape
      // goes in front of it.
      if (++item == items) n.insert(n.end(), {kItemEscape, kLastFlag | kExtended});
      else n.push_back(kExtended);
      pushNumber(n, 0);
    }
  }
  return n;
}

void put24(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 16);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v);
}

}  // namespace

bool buildSynonymSection(const std::vector<Word>& lemmaCodes, const std::vector<ThesaurusEntry>& thesaurus,
                         uint32_t blockSize, ThesaurusCounts& counts, std::vector<uint8_t>& out,
                         uint16_t& headBlocks, std::string& error) {
  std::vector<Record> records;
  gatherRecords(lemmaCodes, thesaurus, counts, records);
  LetterCoder letters = lettersOf(records);
  // A record starts in a block the index names; one that runs over a block
  // end is followed by a fresh block, so every named block starts with its
  // first record (the blocks it runs through keep index slot 0).
  const size_t perBlock = size_t{2} * blockSize;
  Nibbles all;
  std::vector<uint32_t> index;
  auto pad = [&] { all.resize((all.size() + perBlock - 1) / perBlock * perBlock, 0); };
  for (size_t i = 0; i < records.size(); ++i) {
    Nibbles r = encodeRecord(records[i], letters);
    if (all.size() % perBlock + r.size() > perBlock) pad();
    size_t block = all.size() / perBlock;
    if (index.size() <= block) index.resize(block + 1, 0);
    if (index[block] == 0) index[block] = static_cast<uint32_t>(i + 1);
    size_t startBlock = block;
    all.insert(all.end(), r.begin(), r.end());
    if ((all.size() - 1) / perBlock != startBlock) pad();
  }
  pad();
  index.resize(all.size() / perBlock, 0);
  if (index.size() > 0xFFFF || lemmaCodes.size() > 0xFFFFFF)
    return error = "the synonym section needs more than 65535 blocks", false;
  size_t headBytes = kIndexAt + index.size() * kIndexEntrySize;
  headBlocks = static_cast<uint16_t>((headBytes + blockSize - 1) / blockSize);
  out.assign(size_t{headBlocks} * blockSize, 0);
  lex::dictfmt::put16(out.data() + kHeadBlocks, headBlocks);
  lex::dictfmt::put16(out.data() + kIndexCount, static_cast<uint16_t>(index.size()));
  std::copy(letters.table.begin(), letters.table.end(), out.begin() + kLetters);
  std::copy(letters.table.begin(), letters.table.end(), out.begin() + kOwnLetters);
  for (size_t i = 0; i < index.size(); ++i) put24(out.data() + kIndexAt + i * kIndexEntrySize, index[i]);
  std::vector<uint8_t> packed = packNibbles(all);
  out.insert(out.end(), packed.begin(), packed.end());
  return true;
}

}  // namespace qvx::dictc
