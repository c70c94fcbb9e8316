// The candidate words of one gathered Chinese text: every dictionary stem at
// every character, single characters, numeral runs, then pruning and cover
// until the live candidates chain from the start to the end of the text.
#include "candidates.h"

#include <algorithm>
#include <cstring>

#include "analysis/state.h"
#include "context/context.h"
#include "qvx/lexkern/status.h"

namespace qvx::lex {
namespace {

constexpr uint16_t kFound = 73;
constexpr uint16_t kNotFound = 87;
constexpr size_t kMaxLookup = 64;  // bytes of text a look-up is given
constexpr size_t kCoverGrowth = 10;

// Marks in the work copy, one byte per text byte (and one past the end).
constexpr uint8_t kMarkNumeral = 1;
constexpr uint8_t kMarkStarts = 2;  // a live candidate starts here
constexpr uint8_t kMarkEnds = 4;    // a live candidate ends here
constexpr uint8_t kMarkCovered = 8;

// Index of the first candidate at `offset` or after it.
size_t firstAt(const ChineseBlock& b, size_t offset) {
  const ChineseCandidate* begin = b.candidates;
  const ChineseCandidate* end = begin + b.candidateCount;
  return static_cast<size_t>(
      std::lower_bound(begin, end, offset,
                       [](const ChineseCandidate& c, size_t at) { return c.position < at; }) -
      b.candidates);
}

bool pruned(const ChineseCandidate& c) {
  return c.state == kCandPrunedAfter || c.state == kCandPrunedBefore;
}

// A character is two bytes; a stray last byte stands alone.
size_t charWidth(const ChineseBlock& b, size_t at) { return std::min<size_t>(2, b.textLength - at); }

uint16_t codeAt(const ChineseBlock& b, size_t at) {
  return charWidth(b, at) == 2 ? static_cast<uint16_t>(b.text[at] << 8 | b.text[at + 1]) : 0;
}

bool before(const ChineseCandidate& c, size_t position, size_t length) {
  return c.position < position || (c.position == position && c.length < length);
}

// Moves `old` into a new block of `count` elements of `size` bytes.
template <typename T>
uint16_t regrow(Context& ctx, T*& buffer, size_t oldCount, size_t count, const char* name) {
  const EngineServices& engine = ctx.ops->engine;
  uint16_t rc = 0;
  auto* fresh = static_cast<T*>(engine.alloc(ctx, name, count * sizeof(T), &rc));
  if (!fresh) return kRcNoMemory;
  if (buffer && oldCount) std::memcpy(fresh, buffer, oldCount * sizeof(T));
  if (buffer) engine.free(buffer);
  buffer = fresh;
  return kRcOk;
}

// Inserts a candidate in order; one already there at that place is kept.
uint16_t insertCandidate(Context& ctx, ChineseBlock& b, size_t position, size_t length, uint8_t kind,
                         size_t growth) {
  // Candidates come mostly in order, so the place is sought from the back.
  size_t index = b.candidateCount;
  while (index > 0 && !before(b.candidates[index - 1], position, length)) --index;
  if (index < b.candidateCount && b.candidates[index].position == position &&
      b.candidates[index].length == length)
    return kRcOk;
  if (b.candidateCount == b.candidateCapacity) {
    if (NlpGrowChinese(ctx, b, 0, b.candidateCapacity + growth) != kRcOk) return kRcNoMemory;
  }
  ChineseCandidate* slot = b.candidates + index;
  std::memmove(slot + 1, slot, (b.candidateCount - index) * sizeof *slot);
  *slot = ChineseCandidate{static_cast<uint32_t>(position), static_cast<uint32_t>(length), kCandLive, kind};
  ++b.candidateCount;
  return kRcOk;
}

// Step 2: each stem of each dictionary at each character; a single
// character where nothing starts and nothing earlier reaches past.
uint16_t lookUpAll(Context& ctx, ChineseBlock& b, uint16_t dictCount, const uint8_t* dictTokens) {
  const EngineServices& engine = ctx.ops->engine;
  size_t reach = 0;  // end of the furthest candidate so far
  for (size_t p = 0; p < b.textLength; p += charWidth(b, p)) {
    size_t countBefore = b.candidateCount;
    for (uint16_t d = 0; d < dictCount && charWidth(b, p) == 2; ++d) {
      StemHits hits;
      uint16_t rc = engine.stemLengths(ctx, dictTokens[d], b.text + p,
                                       std::min(kMaxLookup, b.textLength - p), hits);
      if (rc == kNotFound) continue;
      if (rc != kFound) return rc;
      for (uint16_t i = 0; i < hits.count && i < kMaxStemHits; ++i) {
        size_t length = hits.lengths[i];
        if (length == 0 || length % 2 != 0 || length > b.textLength - p) continue;
        if (uint16_t r = insertCandidate(ctx, b, p, length, kCandWord, b.candidateCapacity); r != kRcOk)
          return r;
        reach = std::max(reach, p + length);
      }
    }
    if (b.candidateCount == countBefore && reach <= p) {
      if (uint16_t r = insertCandidate(ctx, b, p, charWidth(b, p), kCandSingle, b.candidateCapacity);
          r != kRcOk)
        return r;
      reach = p + charWidth(b, p);
    }
  }
  return kRcOk;
}

bool onlyNumerals(const ChineseBlock& b, const ChineseCandidate& c) {
  for (size_t i = c.position; i < c.position + c.length; ++i)
    if (!(b.work[i] & kMarkNumeral)) return false;
  return true;
}

// Step 3: numerals of the page. Candidates made only of numerals step
// aside for the run (with the ordinal prefix before it) that holds them.
uint16_t numeralRuns(Context& ctx, ChineseBlock& b) {
  bool any = false;
  for (size_t p = 0; p < b.textLength; p += charWidth(b, p)) {
    bool numeral = NlpIsChineseNumeral(b.codePage, codeAt(b, p));
    if (numeral) b.work[p] = b.work[p + 1] = kMarkNumeral;
    any = any || numeral;
  }
  if (!any) return kRcOk;
  for (size_t i = 0; i < b.candidateCount; ++i)
    if (b.candidates[i].state == kCandLive && onlyNumerals(b, b.candidates[i]))
      b.candidates[i].state = kCandNumeral;
  for (size_t p = 0; p < b.textLength;) {
    if (!(b.work[p] & kMarkNumeral)) {
      p += charWidth(b, p);
      continue;
    }
    size_t start = p, end = p;
    while (end < b.textLength && (b.work[end] & kMarkNumeral)) end += 2;
    p = end;
    if (start >= 2 && NlpIsOrdinalPrefix(b.codePage, codeAt(b, start - 2))) start -= 2;
    size_t run = end - start;
    ChineseCandidate* reuse = nullptr;
    for (size_t i = firstAt(b, start); i < b.candidateCount && b.candidates[i].position == start; ++i)
      if (b.candidates[i].length <= run) reuse = &b.candidates[i];
    if (!reuse) {
      if (uint16_t r = insertCandidate(ctx, b, start, run, kCandNumeralRun, b.candidateCapacity); r != kRcOk)
        return r;
      continue;
    }
    *reuse = ChineseCandidate{static_cast<uint32_t>(start), static_cast<uint32_t>(run), kCandLive,
                              kCandNumeralRun};
    // Widening may have moved it past longer ones at its place.
    std::stable_sort(b.candidates, b.candidates + b.candidateCount,
                     [](const ChineseCandidate& x, const ChineseCandidate& y) {
                       return before(x, y.position, y.length);
                     });
  }
  return kRcOk;
}

void clearMarks(ChineseBlock& b, uint8_t marks) {
  for (size_t i = 0; i <= b.textLength; ++i) b.work[i] &= static_cast<uint8_t>(~marks);
}

// Step 4: a live candidate that nothing follows (unless it ends the text)
// or nothing leads to (unless it starts it) is pruned, until none changes.
void prune(ChineseBlock& b) {
  for (bool changed = true; changed;) {
    changed = false;
    clearMarks(b, kMarkStarts | kMarkEnds);
    for (size_t i = 0; i < b.candidateCount; ++i) {
      const ChineseCandidate& c = b.candidates[i];
      if (c.state != kCandLive) continue;
      b.work[c.position] |= kMarkStarts;
      b.work[c.position + c.length] |= kMarkEnds;
    }
    for (size_t i = 0; i < b.candidateCount; ++i) {
      ChineseCandidate& c = b.candidates[i];
      if (c.state != kCandLive) continue;
      size_t end = c.position + c.length;
      if (end != b.textLength && !(b.work[end] & kMarkStarts)) c.state = kCandPrunedAfter;
      else if (c.position != 0 && !(b.work[c.position] & kMarkEnds)) c.state = kCandPrunedBefore;
      changed = changed || c.state != kCandLive;
    }
  }
}

void markCovered(ChineseBlock& b, const ChineseCandidate& c) {
  for (size_t i = c.position; i < c.position + c.length; ++i) b.work[i] |= kMarkCovered;
}

// Step 5: every character covered, by a pruned word revived where one
// starts, else by a single character; then pruned once more.
uint16_t cover(Context& ctx, ChineseBlock& b) {
  clearMarks(b, kMarkCovered);
  for (size_t i = 0; i < b.candidateCount; ++i)
    if (b.candidates[i].state == kCandLive) markCovered(b, b.candidates[i]);
  for (size_t p = 0; p < b.textLength; ++p) {
    if (b.work[p] & kMarkCovered) continue;
    ChineseCandidate* revive = nullptr;
    for (size_t i = firstAt(b, p); i < b.candidateCount && b.candidates[i].position == p; ++i)
      if (pruned(b.candidates[i])) revive = &b.candidates[i];
    if (revive) {
      revive->state = kCandLive;
      markCovered(b, *revive);
      continue;
    }
    if (uint16_t r = insertCandidate(ctx, b, p, charWidth(b, p), kCandSingle, kCoverGrowth); r != kRcOk)
      return r;
    for (size_t i = p; i < p + charWidth(b, p); ++i) b.work[i] |= kMarkCovered;
  }
  prune(b);
  return kRcOk;
}

}  // namespace

uint16_t NlpGrowChinese(Context& ctx, ChineseBlock& b, size_t text, size_t candidates) {
  if (text > b.textCapacity) {
    uint8_t* oldText = b.text;
    uint8_t* newText = nullptr;
    if (regrow(ctx, newText, 0, text, "CHNFIRST") != kRcOk) return kRcNoMemory;
    uint8_t* newWork = nullptr;
    if (regrow(ctx, newWork, 0, text, "CHNSECND") != kRcOk) {
      ctx.ops->engine.free(newText);
      return kRcNoMemory;
    }
    if (oldText) std::memcpy(newText, oldText, b.textLength);
    const EngineServices& engine = ctx.ops->engine;
    if (oldText) engine.free(oldText);
    if (b.work) engine.free(b.work);
    b.text = newText;
    b.work = newWork;
    b.textCapacity = text;
  }
  if (candidates > b.candidateCapacity) {
    if (regrow(ctx, b.candidates, b.candidateCount, candidates, "CHNENTRY") != kRcOk) return kRcNoMemory;
    b.candidateCapacity = candidates;
  }
  return kRcOk;
}

uint16_t NlpFindChineseCandidates(Context& ctx, ChineseBlock& b, uint16_t dictCount,
                                  const uint8_t* dictTokens) {
  b.candidateCount = 0;
  if (b.textLength == 0) return kRcOk;
  // The work copy holds a mark for every byte and one past the end.
  if (b.textCapacity < b.textLength + 1) return kRcNoMemory;
  std::memset(b.work, 0, b.textLength + 1);
  uint16_t rc = lookUpAll(ctx, b, dictCount, dictTokens);
  if (rc == kRcOk) rc = numeralRuns(ctx, b);
  if (rc != kRcOk) return rc;
  prune(b);
  return cover(ctx, b);
}

ChineseCandidate* NlpLiveCandidateAt(ChineseBlock& b, size_t offset) {
  ChineseCandidate* found = nullptr;
  for (size_t i = firstAt(b, offset); i < b.candidateCount && b.candidates[i].position == offset; ++i)
    if (b.candidates[i].state == kCandLive) found = &b.candidates[i];
  return found;
}

}  // namespace qvx::lex
