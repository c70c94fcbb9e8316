// Readers of the stored hyphenation: gap codes, ending table, exception
// entries and point kinds, each checked against its section and the word.
#include "qvx/lexkern/hyphdata.h"

#include <algorithm>
#include <cstring>

#include "qvx/dict/dictformat.h"
#include "qvx/dict/hyphformat.h"
#include "qvx/lexkern/lettercode.h"

namespace qvx::lex::engine::hyph {
namespace {

using namespace hyphfmt;
using dictfmt::get16;

// The subtraction runs only once `at` is known to lie within the section, so neither a huge offset
// nor a huge count can wrap around and pass.
bool inside(Span s, size_t at, size_t count) { return at <= s.size && count <= s.size - at; }

uint32_t get24(const uint8_t* p) { return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2]; }

bool isVowel(const LetterTable& classes, uint8_t code) { return (classes[kSmallMap[code]] & kClassVowel) != 0; }

// 2-bit codes of a block, most significant bits first.
struct CodeReader {
  // Four codes share a byte: 0x1B reads as 0, 1, 2, 3. `codes` is the block's capacity in codes,
  // not bytes, so an entry cannot run on into the next block.
  const uint8_t* bytes;
  size_t codes;
  size_t at = 0;
  bool next(uint8_t& c) {
    if (at >= codes) return false;
    c = static_cast<uint8_t>(bytes[at / 4] >> (6 - 2 * (at % 4)) & 3);
    ++at;
    return true;
  }
  // A count: codes summed while each is 3; the first below 3 ends it.
  bool count(size_t& n) {
    n = 0;
    // Codes 3, 3, 1 give 7. A multiple of 3 needs a closing 0, so 3 is written 3, 0.
    for (uint8_t c = 3; c == 3;) {
      if (!next(c)) return false;
      n += c;
    }
    return true;
  }
};

// A point at `place` itself survives, since it lies before the first letter of the matched ending.
void clearPointsAfter(Marked& m, size_t place) {
  for (size_t q = place + 1; q < m.length; ++q) {
    if (m.letters[q - 1] == kMarkHyphen) continue;  // the word's own hyphen stays
    m.marks[q] = 0;
    m.before[q] = m.after[q] = 0;
  }
}

// Positions count the letters before the break, so 0 and the word's length are no break and are
// silently ignored.
void setPoint(Marked& m, size_t p, uint8_t mark) {
  if (p >= 1 && p < m.length) m.marks[p] = mark;
}

// Matches an ending pattern backwards from the word's end: the place where
// the match begins, or -1.
long matchEnding(const Marked& m, const uint8_t* pattern, size_t length) {
  // `pos` is the number of letters not yet matched. An empty pattern matches any word and returns
  // its full length.
  size_t pos = m.length;
  for (size_t k = length; k-- > 0;) {
    uint8_t b = pattern[k];
    uint8_t before = pos > 0 ? kSmallMap[m.letters[pos - 1]] : 0;
    if (b == kPatternPoint) {
      // A point in the pattern takes up no letter unless the word has its own hyphen there;
      // otherwise a mark must already stand at `pos`, so the gaps have to be placed before endings
      // are matched.
      if (before == kMarkHyphen) --pos;
      else if (pos == 0 || pos >= m.length || !m.marks[pos]) return -1;
    } else if (b == kPatternConsonant || b == kPatternVowel) {
      if (pos == 0) return -1;
      bool vowel = isVowel(*m.classes, before);
      bool consonant = ((*m.classes)[before] & kClassConsonant) != 0;
      if (b == kPatternConsonant ? !consonant : !vowel) return -1;
      --pos;
    } else {
      if (pos == 0 || before != b) return -1;
      --pos;
    }
  }
  return static_cast<long>(pos);
}

// Reads a replacement forwards from `place`: 112 sets a point, any other
// byte passes a letter; the last point where the reading ends.
uint32_t applyReplacement(Marked& m, size_t place, const uint8_t* bytes, size_t length) {
  if (length == 0) return kFaultNone;
  size_t cursor = place;
  // The last byte is not examined, because a point is set after the loop whatever it holds. From
  // place 3, two letter bytes and a final byte set a point at 5; a single byte sets one at 3.
  for (size_t i = 0; i + 1 < length; ++i) {
    if (bytes[i] == kPatternPoint) {
      setPoint(m, cursor, kMarkPoint);
    } else {
      if (cursor >= m.length) return kFaultReplacement;
      ++cursor;
    }
  }
  setPoint(m, cursor, kMarkPoint);
  return kFaultNone;
}

}  // namespace

// Letters past kMaxWordCodes are cut off. A hyphen at letter index 2 marks position 3, the break
// after it; a hyphen ending the word gets no mark.
void startMarked(Marked& m, const uint8_t* letters, size_t length) {
  m = {};
  m.length = static_cast<uint8_t>(std::min(length, kMaxWordCodes));
  std::memcpy(m.letters, letters, m.length);
  for (size_t p = 1; p < m.length; ++p)
    if (m.letters[p - 1] == kMarkHyphen) m.marks[p] = kMarkHyphen;
}

// Sections count from 1. An absent section and one that overruns the image both give an empty
// span, which the readers take as nothing stored rather than as a fault.
Span hyphSectionOf(const uint8_t* image, size_t imageSize, int section) {
  if (!image || imageSize < dictfmt::kHeadSize + dictfmt::kHeaderSize) return {};
  const uint8_t* header = image + dictfmt::kHeadSize;
  size_t at = dictfmt::get32(image + 4 * (dictfmt::kHeadSection1 + section - 1));
  size_t size = size_t{get16(header + dictfmt::kSections[section].blocks)} * get16(header + dictfmt::kBlockSize);
  if (!at || at > imageSize || size > imageSize - at) return {};
  return {image + at, size};
}

// Each gap counts from the first vowel at or after the previous point, or the word's start. With
// a, e and o as vowels, "lemonade" and gaps 1, 2 give points 2 and 5: 1 + 1 skipped letter, then 3
// + 2 skipped. `m.classes` must be set beforehand.
uint32_t placeGaps(const uint32_t* gaps, size_t count, Marked& m) {
  size_t pos = 0, skip = 0, sum = 0;
  for (size_t i = 0; i < count; ++i) {
    while (pos < m.length && !isVowel(*m.classes, m.letters[pos])) ++pos, ++skip;
    sum += gaps[i];
    size_t point = sum + skip;
    if (point == 0 || point >= m.length) return kFaultGapWalk;
    // A mark already there, such as that of the word's own hyphen, is not overwritten.
    if (!m.marks[point]) m.marks[point] = kMarkPoint;
    pos = point;
  }
  return kFaultNone;
}

uint32_t readGaps(Span gaps, uint32_t blockSize, uint32_t number, Marked& m) {
  if (!gaps.bytes || blockSize == 0) return kFaultNone;
  if (!inside(gaps, 0, kIndexEntries)) return kFaultGapIndex;
  size_t blocks = get16(gaps.bytes + kIndexCount);
  if (!inside(gaps, kIndexEntries, blocks * kIndexEntrySize)) return kFaultGapIndex;
  // The last block whose starting number does not pass the word's.
  size_t block = blocks;
  for (size_t i = 0; i < blocks; ++i) {
    // Stopping at the first larger number relies on the index being in ascending order.
    if (get24(gaps.bytes + kIndexEntries + i * kIndexEntrySize) > number) break;
    block = i;
  }
  // The number lies before the first block, or the index is empty: the word simply has no stored
  // points.
  if (block == blocks) return kFaultNone;
  uint32_t first = get24(gaps.bytes + kIndexEntries + block * kIndexEntrySize);
  size_t at = (size_t{get16(gaps.bytes + kFirstGapBlock)} + block) * blockSize;
  if (!inside(gaps, at, blockSize)) return kFaultGapIndex;
  CodeReader r{gaps.bytes + at, size_t{blockSize} * 4};
  size_t n = 0;
  // Entries carry no offsets of their own, so every word from the block's first up to this one is
  // stepped over by its count.
  for (uint32_t w = first; w < number; ++w) {
    if (!r.count(n) || n > r.codes - r.at) return kFaultGapWalk;
    r.at += n;
  }
  if (!r.count(n) || n > r.codes - r.at) return kFaultGapWalk;
  uint32_t found[kMaxWordCodes];
  size_t count = 0;
  uint32_t gap = 0;
  for (size_t i = 0; i < n; ++i) {
    uint8_t c = 0;
    // The result can be ignored: the check above ensured that n codes remain.
    r.next(c);
    // Code 0 adds 3 and lets the gap go on, while 1 to 3 end it: 0, 0, 1 is a gap of 7.
    gap += c == 0 ? 3 : c;
    if (c == 0) continue;
    if (count == kMaxWordCodes) return kFaultGapWalk;
    found[count++] = gap;
    gap = 0;
  }
  return placeGaps(found, count, m);
}

// Runs last in readStored. Its new points are plain ones, and applyKinds hands out kinds by
// counting plain points, so running earlier would shift them.
uint32_t applyEndingTable(Span gaps, Marked& m) {
  if (!gaps.bytes || m.length == 0 || !inside(gaps, 0, kIndexEntries)) return kFaultNone;
  size_t base = get16(gaps.bytes + kEndingTable);
  if (!base) return kFaultNone;
  size_t slot = base + 2 * size_t{kSmallMap[m.letters[0]]};
  if (!inside(gaps, slot, 2)) return kFaultEndingTable;
  size_t at = get16(gaps.bytes + slot);
  if (!at) return kFaultNone;
  if (!inside(gaps, at, 1)) return kFaultEndingTable;
  size_t entries = gaps.bytes[at++];
  for (size_t i = 0; i < entries; ++i) {
    if (!inside(gaps, at, 1)) return kFaultEndingTable;
    // A length byte of 0x32 means three pattern bytes followed by two replacement bytes.
    size_t patternLength = gaps.bytes[at] >> 4, replacementLength = gaps.bytes[at] & 0x0F;
    if (!inside(gaps, at + 1, patternLength + replacementLength)) return kFaultEndingTable;
    const uint8_t* pattern = gaps.bytes + at + 1;
    // The first matching entry wins, so the order of the entries matters. An empty replacement
    // just removes the points after the place.
    long place = matchEnding(m, pattern, patternLength);
    if (place >= 0) {
      clearPointsAfter(m, static_cast<size_t>(place));
      return applyReplacement(m, static_cast<size_t>(place), pattern + patternLength, replacementLength);
    }
    at += 1 + patternLength + replacementLength;
  }
  return kFaultNone;
}

uint32_t findException(Span gaps, Marked& m, bool& found) {
  found = false;
  if (!gaps.bytes || !inside(gaps, 0, kIndexEntries)) return kFaultNone;
  size_t at = get16(gaps.bytes + kExceptions);
  if (!at) return kFaultNone;
  if (!inside(gaps, at, 2)) return kFaultException;
  size_t entries = get16(gaps.bytes + at);
  at += 2;
  for (size_t i = 0; i < entries; ++i) {
    if (!inside(gaps, at, 2) || !inside(gaps, at + 2, gaps.bytes[at + 1])) return kFaultException;
    const uint8_t* form = gaps.bytes + at + 2;
    size_t formLength = gaps.bytes[at + 1];
    at += 2 + formLength;
    // The stored form without its marks must be the word (small letters).
    Marked stored;
    size_t letters = 0;
    bool same = true;
    for (size_t k = 0; k < formLength && same; ++k) {
      if (isMark(form[k])) {
        // A mark belongs to the number of letters read so far; one before the first letter or
        // after the last is dropped.
        if (letters > 0 && letters < m.length) stored.marks[letters] = form[k];
        continue;
      }
      same = letters < m.length && kSmallMap[form[k]] == kSmallMap[m.letters[letters]];
      ++letters;
    }
    // The length test rejects a form that is only the beginning of the word.
    if (!same || letters != m.length) continue;
    for (size_t p = 1; p < m.length; ++p)
      if (stored.marks[p]) m.marks[p] = stored.marks[p];
    // A form without marks also counts as found, which ends the dictionary pass and leaves the
    // word with no points beyond those it had.
    found = true;
    return kFaultNone;
  }
  return kFaultNone;
}

uint32_t applyKinds(Span kinds, uint32_t number, Marked& m) {
  if (!kinds.bytes) return kFaultNone;
  if (!inside(kinds, 0, 2)) return kFaultKinds;
  size_t records = get16(kinds.bytes);
  size_t at = 2;
  for (size_t i = 0; i < records; ++i) {
    if (!inside(kinds, at, 4) || !inside(kinds, at + 4, kinds.bytes[at + 3])) return kFaultKinds;
    size_t count = kinds.bytes[at + 3];
    // Keeps the copy below within `kind`.
    if (count > kMaxKinds) return kFaultKinds;
    if (get24(kinds.bytes + at) != number) {
      at += 4 + count;
      continue;
    }
    uint8_t kind[kMaxKinds];
    // Points beyond the record's count meet this filler, which is not among the kinds accepted
    // below, and stay plain.
    std::memset(kind, kMarkHyphen, sizeof kind);
    std::memcpy(kind, kinds.bytes + at + 4, count);
    size_t point = 0;
    for (size_t p = 1; p < m.length && point < kMaxKinds; ++p) {
      // Only plain points use up a kind; the word's own hyphens are passed over.
      if (m.marks[p] != kMarkPoint) continue;
      uint8_t k = kind[point++];
      if (k == kMarkKindA || k == kMarkCompound || k == kMarkKindB) m.marks[p] = k;
    }
    return kFaultNone;
  }
  return kFaultNone;
}

// The inverse of placeGaps: points 2 and 5 of "lemonade" give gaps 1 and 2. Points must come in
// ascending order; a duplicate is dropped. `dropped` is added to, not reset, so the caller can
// total it over many words.
std::vector<uint32_t> gapsForPoints(const uint8_t* letters, size_t length, const std::vector<uint8_t>& points,
                                    size_t& dropped, const LetterTable& classes) {
  // The walk reaches a point only past the first vowel after the point
  // before it (the word's start for the first). Where two points cannot
  // both be held the later one is kept, the one before the next syllable
  // ("Tal-fahrt", not "Ta-lfahrt"): taken from the end, each point is kept
  // when a vowel lies between it and the point kept after it, which keeps
  // as many as can be held.
  auto vowelIn = [&](size_t from, size_t to) {
    for (size_t i = from; i < to && i < length; ++i)
      if (isVowel(classes, letters[i])) return true;
    return false;
  };
  std::vector<uint8_t> kept;
  for (size_t i = points.size(); i-- > 0;) {
    uint8_t p = points[i];
    bool fits = p > 0 && p < length && (kept.empty() ? true : p < kept.back() && vowelIn(p, kept.back()));
    if (fits) kept.push_back(p);
  }
  while (!kept.empty() && !vowelIn(0, kept.back())) kept.pop_back();
  dropped += points.size() - kept.size();
  std::vector<uint32_t> gaps;
  size_t pos = 0, skip = 0, sum = 0;
  // `kept` was filled from the end, so reading it backwards restores ascending order.
  for (size_t i = kept.size(); i-- > 0;) {
    size_t point = kept[i];
    while (pos < length && !isVowel(classes, letters[pos])) ++pos, ++skip;
    // sum + skip is the position of the vowel just reached, which lies before the point, so the
    // gap is at least 1.
    gaps.push_back(static_cast<uint32_t>(point - sum - skip));
    sum = point - skip;
    pos = point;
  }
  return gaps;
}

// Writes what CodeReader and readGaps read, one code per byte and not yet packed: gaps 1 and 5
// become 3, 0 for the count, then 1, 0, 2. No gaps still give a single 0, which keeps the
// word-by-word stepping in place.
void appendGapEntry(const std::vector<uint32_t>& gaps, std::vector<uint8_t>& codes) {
  std::vector<uint8_t> body;
  for (uint32_t g : gaps) {
    // Stops at 3 rather than 0, so that the last code of a gap is never 0: 6 becomes 0, 3.
    for (; g > 3; g -= 3) body.push_back(0);
    body.push_back(static_cast<uint8_t>(g));
  }
  size_t n = body.size();
  for (; n >= 3; n -= 3) codes.push_back(3);
  codes.push_back(static_cast<uint8_t>(n));
  codes.insert(codes.end(), body.begin(), body.end());
}

}  // namespace qvx::lex::engine::hyph
