// The compound aid: candidates for a long compound built from the parts the
// decomposition search knows at its start and at its end, with the unknown
// letters between them left out.
#include <cstring>
#include <utility>

#include "aidstate.h"
#include "engine/decomp/search.h"

namespace qvx::lex::engine {
namespace {

constexpr size_t kLeastWord = 6, kMostWord = 52;
constexpr size_t kLeastPrefix = 4, kLeastSuffix = 5;
constexpr uint8_t kMostDropped = 3;
constexpr size_t kMergedSlots = 12, kKeptWhenFull = 6, kKeptAtEnd = 4;
constexpr size_t kLongWord = 15;  // from here a candidate may have four parts, else three
constexpr uint8_t kRankBase = 64;

struct CompoundCandidate {
  uint8_t dropped = 0;
  uint8_t rank = 0;  // 64 minus the prefix length: a longer known prefix ranks first
  uint8_t length = 0;
  uint8_t text[kMaxCodes + 1] = {};
};

struct Merged {
  CompoundCandidate slots[kMergedSlots];
  size_t count = 0;
};

// Fewest dropped letters, then the longest prefix, then text in descending
// byte order.
bool better(const CompoundCandidate& a, const CompoundCandidate& b) {
  if (a.dropped != b.dropped) return a.dropped < b.dropped;
  if (a.rank != b.rank) return a.rank < b.rank;
  return std::memcmp(a.text, b.text, kMaxCodes + 1) > 0;
}

void sortAndCut(Merged& m, size_t keep) {
  for (size_t i = 0; i + 1 < m.count; ++i)
    for (size_t j = i + 1; j < m.count; ++j)
      if (better(m.slots[j], m.slots[i])) std::swap(m.slots[i], m.slots[j]);
  if (m.count > keep) m.count = keep;
}

void add(Merged& m, const CompoundCandidate& c) {
  for (size_t i = 0; i < m.count; ++i) {
    CompoundCandidate& old = m.slots[i];
    if (old.length != c.length || std::memcmp(old.text, c.text, c.length) != 0) continue;
    if (better(c, old)) old = c;  // of two equal texts the better key stays
    return;
  }
  if (m.count == kMergedSlots) sortAndCut(m, kKeptWhenFull);
  m.slots[m.count++] = c;
}

// The known prefix (`prefix` letters) and the known suffix from suffixStart.
void addJoined(Merged& m, const uint8_t* word, size_t prefix, size_t suffixStart, size_t length) {
  CompoundCandidate c;
  c.dropped = static_cast<uint8_t>(suffixStart - prefix);
  c.rank = static_cast<uint8_t>(kRankBase - prefix);
  c.length = static_cast<uint8_t>(prefix + length - suffixStart);
  std::memcpy(c.text, word, prefix);
  std::memcpy(c.text + prefix, word + suffixStart, length - suffixStart);
  add(m, c);
}

// A whole word of `length` letters, `dropped` fewer than the request's.
void addWhole(Merged& m, const uint8_t* word, size_t length, size_t dropped) {
  CompoundCandidate c;
  c.dropped = static_cast<uint8_t>(dropped);
  c.rank = static_cast<uint8_t>(kRankBase - length);
  c.length = static_cast<uint8_t>(length);
  std::memcpy(c.text, word, length);
  add(m, c);
}

DecompSearch searchOf(uint8_t kind) {
  DecompSearch s;
  s.onlyKind = kind;
  return s;
}

DecompSearch pieceSearchOf(uint8_t kind) {
  DecompSearch s = searchOf(kind);
  s.pieceOfWord = true;
  return s;
}

// The word without the letter at each boundary the boundary check marked.
size_t withoutMarkedLetters(const uint8_t* word, size_t length, const DecompSearch& s, uint8_t* out) {
  size_t n = 0;
  for (size_t i = 0; i < length; ++i) {
    bool drop = false;
    for (int k = 1; k < s.marked.count && !drop; ++k) drop = s.boundaryMarks[k] && s.marked.parts[k].start == i;
    if (!drop) out[n++] = word[i];
  }
  return n;
}

// A word covered but for its last letter: the covered part, or that part
// without the letters at its refused boundaries, when it decomposes.
void coveredButLast(Engine& e, const uint8_t* word, size_t covered, uint8_t kind, size_t length, Merged& m) {
  DecompSearch cut = pieceSearchOf(kind);
  NlpDecompSearchWord(e, word, covered, cut);
  if (cut.found) return addWhole(m, word, covered, length - covered);
  if (!cut.markCount) return;
  uint8_t shorter[kMaxCodes + 1];
  size_t n = withoutMarkedLetters(word, covered, cut, shorter);
  DecompSearch again = pieceSearchOf(kind);
  NlpDecompSearchWord(e, shorter, n, again);
  if (again.found) addWhole(m, shorter, n, length - n);
}

// The known prefix and every known suffix after it.
void prefixAndSuffixes(Engine& e, const uint8_t* word, size_t length, const DecompSearch& whole, uint8_t kind,
                       Merged& m) {
  size_t prefix = whole.bestCovered;
  while (prefix > 0 && whole.endMarks[prefix] == 0) --prefix;
  if (prefix < kLeastPrefix) return;
  size_t prefixParts = whole.endMarks[prefix];
  size_t mostParts = length < kLongWord ? 3 : 4;
  for (size_t start = prefix; start <= prefix + kMostDropped && length - start >= kLeastSuffix; ++start) {
    DecompSearch tail = pieceSearchOf(kind);
    NlpDecompSearchWord(e, word + start, length - start, tail);
    if (!tail.found || prefixParts + tail.best.count > mostParts) continue;
    addJoined(m, word, prefix, start, length);
  }
}

}  // namespace

bool compoundAid(Engine& e, const uint8_t* word, size_t length, uint8_t kind, CandidateList& out) {
  out.count = 0;
  if (length < kLeastWord || length > kMostWord) return false;
  DecompSearch whole = searchOf(kind);
  whole.markEnds = true;
  NlpDecompSearchWord(e, word, length, whole);
  if (whole.found) return true;
  Merged m;
  if (whole.bestCovered + 1u >= length && whole.bestCovered > 0)
    coveredButLast(e, word, whole.bestCovered, kind, length, m);
  else
    prefixAndSuffixes(e, word, length, whole, kind, m);
  sortAndCut(m, kKeptAtEnd);
  for (size_t i = 0; i < m.count; ++i) {
    Candidate& c = out.slots[out.count++];
    c.length = m.slots[i].length;
    std::memcpy(c.text, m.slots[i].text, c.length);
    c.text[c.length] = 0;
  }
  return false;
}

}  // namespace qvx::lex::engine
