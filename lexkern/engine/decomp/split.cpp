// The decomposition search: the compound split of the word, one language
// kind of the listed dictionaries after the other, level by level with
// backtracking, and what it hands to the writer.
#include <cstring>
#include <memory>

#include "boundary.h"
#include "candidates.h"
#include "search.h"

namespace qvx::lex::engine {
namespace {

constexpr size_t kLeastWord = 5;  // shorter words are not decomposed
constexpr size_t kLeastTail = 2;
// Levels visited before a kind's split gives up: with many short words a
// long word has more splits than any caller can wait for.
constexpr int kMostVisits = 4000;
// Without further decomposition: the decompositions kept for comparing
// their part ends, and the ends each one keeps.
constexpr int kKeptDecomps = 5;

// The part ends of the decompositions written so far. Without further
// decomposition a caller wants each boundary once, not every way of
// combining them: a decomposition whose every part end is already a part
// end of one written adds nothing, and once five are written another that
// would add something ends the search. A new end beside a one-syllable
// look-alike adds nothing either: a short word that only shares the letters
// of written parts ("erz" of "Kinder|zimmer" read as "Kind|erz|immer") or
// that only stands by sharing a letter with the part before ("fee" of
// "Kaffee|tasse" read as "Kaff|fee|tasse").
struct WrittenEnds {
  uint8_t ends[kKeptDecomps][kDecompLevels] = {};
  uint8_t endCount[kKeptDecomps] = {};
  int kept = 0;

  bool known(uint8_t end) const {
    for (int d = 0; d < kept; ++d)
      for (int i = 0; i < endCount[d]; ++i)
        if (ends[d][i] == end) return true;
    return false;
  }
  static uint8_t endOf(const DecompPart& p) { return static_cast<uint8_t>(p.start + p.length); }
  // Part p of d is a one-syllable look-alike.
  bool lookAlike(const Decomposition& d, int p) const {
    const DecompPart& part = d.parts[p];
    if (!singleSyllable(d.word, part.start, part.length)) return false;
    uint8_t boundary = p == 0 ? 0 : endOf(d.parts[p - 1]);
    if (part.start < boundary) return true;
    return boundary != 0 && !known(boundary) && !known(endOf(part));
  }
  bool addsSomething(const Decomposition& d) const {
    for (int p = 0; p < d.count; ++p) {
      if (known(endOf(d.parts[p]))) continue;
      if (kept == 0 || !d.word) return true;
      bool real = !lookAlike(d, p) && (p + 1 >= d.count || !lookAlike(d, p + 1));
      if (real) return true;
    }
    return false;
  }
  bool full() const { return kept == kKeptDecomps; }
  void keep(const Decomposition& d) {
    for (int p = 0; p < d.count; ++p) ends[kept][p] = static_cast<uint8_t>(d.parts[p].start + d.parts[p].length);
    endCount[kept++] = d.count;
  }
};

struct Alternative {
  PartCandidate part;
};

struct Split {
  Split(Engine& engine, DecompSearch& search, uint8_t k, uint8_t cls, const uint8_t* w, size_t n)
      : e(engine), s(search), kind(k), kindClass(cls), word(w), length(n) {
    std::memset(candidateCount, -1, sizeof candidateCount);
  }
  Engine& e;
  DecompSearch& s;
  uint8_t kind;
  uint8_t kindClass;
  const uint8_t* word;
  size_t length;
  Decomposition current{};
  int overflows = 0;
  int visits = 0;
  int completions = 0;    // complete decompositions reached (written or not)
  WrittenEnds writtenEnds;  // without further decomposition
  bool stop = false;      // the whole search ends
  bool kindDone = false;  // this kind's split ends
  // The part candidates at each start (the same at any level), found once.
  PartCandidate candidates[kMaxCodes + 1][kDecompCandidates];
  int8_t candidateCount[kMaxCodes + 1];
  // Level visits that reached no complete decomposition, by level, start
  // and the start of the part before (bit): nothing below them can change.
  uint64_t dead[kDecompLevels][kMaxCodes + 1] = {};
  BoundaryView view() const { return {word, length, kind, kindClass, current.parts}; }

  size_t minimumFinal(size_t start) const {
    size_t tail = length - start;
    return s.shortFinal && tail > 1 ? tail - 1 : tail;
  }

  bool accepted(const PartCandidate& c, size_t start, int level) const {
    bool anyPart = c.type == kPartLetter || c.type == kPartFull || c.type == kPartOnly;
    if (level == 0 && s.pieceOfWord) return anyPart;
    if (c.length >= minimumFinal(start)) return c.type == kPartFull && !(c.closing && !capitalFirst());
    return anyPart;
  }
  bool capitalFirst() const { return (e.caseFlags & kCaseCapitalFirst) != 0; }

  // The level's alternatives: accepted candidates, at most six, one a length.
  // A retried part must reach past the boundary it was retried at: a
  // one-letter part there would only repeat the shared letter, level after
  // level.
  int alternatives(int level, size_t start, bool retried, Alternative* out) {
    if (candidateCount[start] < 0)
      candidateCount[start] = static_cast<int8_t>(collectCandidates(e, kind, word + start, length - start,
                                                                    candidates[start]));
    const PartCandidate* cands = candidates[start];
    int n = candidateCount[start];
    int count = 0;
    uint8_t lastLength = 0;
    for (int i = 0; i < n && count < kDecompAlternatives; ++i) {
      if (!accepted(cands[i], start, level) || cands[i].length == lastLength) continue;
      if (retried && cands[i].length < 2) continue;
      lastLength = cands[i].length;
      out[count++].part = cands[i];
    }
    return count;
  }

  void noteBest(int level, size_t covered) {
    if (covered <= s.bestCovered) return;
    s.bestCovered = static_cast<uint8_t>(covered);
    s.best = current;
    s.best.kind = kind;
    s.best.word = nullptr;  // the search's own copy does not outlive it
    s.best.count = static_cast<uint8_t>(level + 1);
  }

  void markEnd(int level, size_t end) {
    uint8_t& m = s.endMarks[end];
    if (m == 0 || m > level + 1) m = static_cast<uint8_t>(level + 1);
  }

  // The first complete decomposition ends the search when none is written.
  void found() {
    s.found = stop = true;
    s.first = current;
    s.first.word = nullptr;
  }

  // A complete decomposition whose last part is at `level`.
  void complete(int level) {
    ++completions;
    current.count = static_cast<uint8_t>(level + 1);
    current.kind = kind;
    current.word = word;
    if (level == 0) {
      if (!s.writeRecords) found();
      return;
    }
    uint8_t marks = 0;
    for (int k = 1; k <= level; ++k) {
      uint8_t m = boundaryMark(view(), k);
      s.boundaryMarks[k] = m;
      if (m) ++marks;
    }
    if (marks) {
      s.markCount = marks;
      s.marked = current;
      s.marked.word = nullptr;
      kindDone = true;
      return;
    }
    noteBest(level, length);
    if (!s.writeRecords) return found();
    if (!s.further && !writtenEnds.addsSomething(current)) return;
    if (!s.further && writtenEnds.full()) {
      stop = true;
      return;
    }
    s.found = true;
    uint16_t status = s.write ? s.write(e, current, s.user) : 0;
    if (status != 0) {
      s.status = status;
      stop = true;
      return;
    }
    ++s.written;
    if (!s.further) writtenEnds.keep(current);
  }

  bool ended() const { return stop || kindDone; }

  // Level `level` with its part starting at `start`; `retried` when it
  // starts one letter earlier than the part before ends.
  void level(int level, size_t start, bool retried) {
    if (ended()) return;
    if (level >= kDecompLevels) {
      if (++overflows >= kDecompOverflows) kindDone = true;
      return;
    }
    if (length - start < kLeastTail) return;
    if (++visits > kMostVisits) {
      kindDone = true;
      return;
    }
    uint64_t before = level == 0 ? 1 : uint64_t{1} << current.parts[level - 1].start;
    if (!retried && (dead[level][start] & before)) return;
    int reached = completions;
    visit(level, start, retried);
    if (!retried && completions == reached) dead[level][start] |= before;
  }

  void visit(int level, size_t start, bool retried) {
    Alternative alts[kDecompAlternatives];
    int count = alternatives(level, start, retried, alts);
    for (int a = 0; a < count && !ended(); ++a) {
      DecompPart& part = current.parts[level];
      part.start = static_cast<uint8_t>(start);
      part.length = alts[a].part.length;
      part.type = alts[a].part.type;
      part.slot = alts[a].part.slot;
      part.flags = alts[a].part.flags;
      size_t end = start + part.length;
      if (a == 0) noteBest(level, end);
      if (s.markEnds) markEnd(level, end);
      if (end < length && part.length < minimumFinal(start)) this->level(level + 1, end, false);
      else complete(level);
    }
    if (ended() || retried || level < 1 || kindClass > 3) return;
    if (count > 0) current.parts[level].start = static_cast<uint8_t>(start);
    if (retryAllowed(view(), start, level)) this->level(level, start - 1, true);
  }
};

}  // namespace

uint8_t decompKindClass(uint8_t kind) {
  switch (kind) {
    case 3: case 21: return 1;
    case 9: case 12: case 23: return 2;
    case 16: return 3;
    default: return 9;
  }
}

namespace {

// One kind's split of `word`: whether it ends the search.
bool splitKind(Engine& e, DecompSearch& s, uint8_t kind, const uint8_t* word, size_t length) {
  auto split = std::make_unique<Split>(e, s, kind, decompKindClass(kind), word, length);
  split->level(0, 0, false);
  return split->stop || s.found;
}

// The languages whose words may be written in a second spelling (letter
// substitutions, or umlauts transcribed as a vowel and "e"), each with the
// content flag its dictionaries set, in the order they are tried.
struct ExtraPass {
  uint8_t kind;
  uint16_t contentFlag;
};
constexpr ExtraPass kExtraPasses[] = {{22, 0x0800}, {4, 0x0800}, {16, 0x0200}, {21, 0x0100}};

bool kindListed(const Engine& e, uint8_t kind) {
  for (int k = 0; k < e.contentCount && e.contents[k] != 0; ++k)
    if (e.contents[k] == kind) return true;
  return false;
}

// A word no kind split as it stands: split again, for each such language of
// the request, in that language's second spelling.
void extraPasses(Engine& e, DecompSearch& s, const uint8_t* word, size_t length) {
  for (const ExtraPass& p : kExtraPasses) {
    if (!(e.contentFlags & p.contentFlag) || !kindListed(e, p.kind)) continue;
    if (s.onlyKind && p.kind != s.onlyKind) continue;
    uint8_t rewritten[kMaxCodes + 1];
    size_t n = length;
    std::memcpy(rewritten, word, length);
    // An unchanged word would split as it did.
    if (!NlpEngineRewriteLetters(*e.ctx, p.kind, rewritten, n) || n < kLeastWord) continue;
    if (splitKind(e, s, p.kind, rewritten, n)) return;
  }
}

}  // namespace

void NlpDecompSearch(Engine& e, DecompSearch& s) { NlpDecompSearchWord(e, e.coded, e.length, s); }

void NlpDecompSearchWord(Engine& e, const uint8_t* codes, size_t length, DecompSearch& s) {
  s.found = false;
  s.status = 0;
  s.written = 0;
  s.bestCovered = 0;
  s.best = {};
  s.markCount = 0;
  s.marked = {};
  s.first = {};
  std::memset(s.endMarks, 0, sizeof s.endMarks);
  std::memset(s.boundaryMarks, 0, sizeof s.boundaryMarks);
  if (length < kLeastWord || length > kMaxCodes || !e.ctx) return;
  uint8_t word[kMaxCodes + 1];
  std::memcpy(word, codes, length);
  for (int k = 0; k < e.contentCount && k < kDecompLevels && e.contents[k] != 0; ++k) {
    if (s.onlyKind && e.contents[k] != s.onlyKind) continue;
    if (splitKind(e, s, e.contents[k], word, length)) return;
  }
  if (s.extraPasses) extraPasses(e, s, word, length);
}

}  // namespace qvx::lex::engine
