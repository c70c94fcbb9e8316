// NlpEngineHyph and NlpEngineHyphCompound: a word's hyphen points from the
// request's dictionaries (exception entries, stored hyphenation), its
// compound parts or the rule part, then the record with the chosen point.
#include "hyph.h"

#include <algorithm>
#include <cstring>

#include "context/context.h"
#include "dict/dict.h"
#include "engine/decomp/search.h"
#include "engine/engineint.h"
#include "boundarywords.h"
#include "hyphrules.h"
#include "qvx/dict/dictformat.h"
#include "qvx/dict/hyphformat.h"
#include "qvx/lexkern/lettercode.h"
#include "text/codepage.h"

namespace qvx::lex::engine {
namespace {

using hyph::Marked;
using namespace hyphfmt;

constexpr size_t kShortestWord = 5;
constexpr size_t kLeastMinimum = 2;
constexpr uint8_t kNoLineEnd = 255;
constexpr uint8_t kFoundAfterElision = 2;  // the matcher's found flag after the elision split

// Languages whose words may be compounds.
constexpr uint8_t kCompoundContents[] = {3, 9, 23, 16, 4, 22, 11, 14, 21};
// Content flags (set by preparation) of those languages.
constexpr uint16_t kCompoundFlags = 0x8000 | 0x0800 | 0x2000 | 0x1000 | 0x4000 | 0x0400 | 0x0200 | 0x0100;

bool compoundCapable(uint8_t content) {
  return std::find(std::begin(kCompoundContents), std::end(kCompoundContents), content) !=
         std::end(kCompoundContents);
}

void check(Engine& e, uint32_t fault) {
  if (fault != hyph::kFaultNone) raiseDamaged(e, fault);
}

// What the dictionary pass found.
struct Found {
  uint8_t index = 0;    // list position (from 1), 0 for none
  uint8_t content = 0;  // the language content of that dictionary
};

// Puts a part's points into the whole word, the part starting at `start`.
void placePart(Marked& whole, const Marked& part, size_t start) {
  for (size_t p = 1; p < part.length; ++p) {
    whole.marks[start + p] = part.marks[p];
    whole.before[start + p] = part.before[p];
    whole.after[start + p] = part.after[p];
    whole.again[start + p] = part.again[p];
  }
}

// Where a dictionary's stored hyphenation lies: its own image, or its
// companion's when it leaves its hyphenation there and the companion holds
// some (the companion numbers the words as it does).
const LoadedDict* hyphSource(const DictRecord& r) {
  const LoadedDict* own = loadedDict(r);
  if (!(r.flags & kContentHyphInCompanion)) return own;
  const LoadedDict* c = companionDict(r);
  bool held = c && c->image && c->imageSize > dictfmt::kHeadSize + dictfmt::kContentByte &&
              (c->image[dictfmt::kHeadSize + dictfmt::kContentByte] & kContentHyphForMain);
  return held ? c : own;
}

// Reads the stored hyphenation of word `number` of a loaded dictionary
// whose language is `content`.
void readStored(Engine& e, const LoadedDict& d, uint8_t content, uint32_t number, Marked& m) {
  uint32_t blockSize = dictfmt::get16(d.image + dictfmt::kHeadSize + dictfmt::kBlockSize);
  m.classes = &hyph::hyphLetterClasses(content);
  hyph::Span gaps = hyph::hyphSectionOf(d.image, d.imageSize, kGapSection);
  check(e, hyph::readGaps(gaps, blockSize, number, m));
  check(e, hyph::applyKinds(hyph::hyphSectionOf(d.image, d.imageSize, kKindSection), number, m));
  check(e, hyph::applyEndingTable(gaps, m));
}

// The stored points of a word found after its elided prefix ("l'" of
// "l'abacus") belong to the rest: they are read there and the prefix is
// put back in front, so the points keep their places in the whole word.
void readStoredAfter(Engine& e, const LoadedDict& d, uint8_t content, uint32_t number, size_t prefix,
                     Marked& m) {
  if (prefix == 0 || prefix >= m.length) return readStored(e, d, content, number, m);
  Marked rest;
  hyph::startMarked(rest, m.letters + prefix, m.length - prefix);
  readStored(e, d, content, number, rest);
  placePart(m, rest, prefix);
  m.classes = rest.classes;
}

// The word in a dictionary: as it stands, or, for a word with an
// apostrophe, after the elided prefix its language splits off (`prefix`
// takes its letters, the mark included). Rewritten spellings are not taken:
// their letters are not the word's.
MatchResult lookUp(Engine& e, uint8_t token, uint8_t mode, const Marked& m, size_t& prefix) {
  prefix = 0;
  MatchResult match = matchWord(*e.ctx, token, m.letters, m.length, mode & kHyphPart ? kSwFoldCase : 0);
  if (match.status != kStatusNotFound || !std::memchr(m.letters, kLetterWordMark, m.length)) return match;
  MatchResult split = matchWord(*e.ctx, token, m.letters, m.length, kSwRewrite);
  if (split.status != kStatusOk || split.foundFlag != kFoundAfterElision) return match;
  prefix = split.prefixLength;
  return split;
}

// The dictionary pass: exception entries of the first binary dictionary,
// then the word in each dictionary in request order.
Found dictionaryPass(Engine& e, uint8_t mode, Marked& m) {
  bool exceptionsTried = false;
  for (uint8_t i = 0; i < e.dictCount; ++i) {
    DictRecord* r = recordOf(*e.ctx, e.tokens[i]);
    if (!r) continue;
    const LoadedDict* d = hyphSource(*r);
    // Only a binary dictionary has a loaded image, so only it has exceptions.
    if (!exceptionsTried && d) {
      exceptionsTried = true;
      bool found = false;
      if (!(mode & kHyphNoExceptions))
        check(e, hyph::findException(hyph::hyphSectionOf(d->image, d->imageSize, kGapSection), m, found));
      if (found) return {static_cast<uint8_t>(i + 1), dictContent(*r)};
    }
    // A user's word list stores no points: the dictionaries after it give them.
    if (!d) continue;
    size_t prefix = 0;
    MatchResult match = lookUp(e, e.tokens[i], mode, m, prefix);
    if (match.status == kStatusNotFound) continue;
    if (match.status != kStatusOk) raise(e, match.status);
    readStoredAfter(e, *d, dictContent(*r), match.matches[0].position, prefix, m);
    return {static_cast<uint8_t>(i + 1), dictContent(*r)};
  }
  return {};
}

bool anyCompoundDictionary(Engine& e) {
  for (uint8_t i = 0; i < e.dictCount; ++i)
    if (DictRecord* r = recordOf(*e.ctx, e.tokens[i]); r && compoundCapable(dictContent(*r))) return true;
  return false;
}

uint16_t markWord(Engine& e, uint8_t mode, Marked& m, Found& found);

// Hyphenates each part of a decomposed word on its own and joins them at
// compound marks: false when the word does not decompose or a part fails.
bool markParts(Engine& e, uint8_t mode, Marked& m) {
  // The context's search: a test's table may hold a stand-in.
  HyphParts parts;
  if (!e.ctx->ops->words.hyphDecompose(e, m.letters, m.length, parts) || parts.count < 2) return false;
  Marked joined = m;
  size_t start = 0;
  for (uint8_t k = 0; k < parts.count; ++k) {
    size_t end = parts.ends[k];
    // A part that shares its first letter with the part before it is
    // hyphenated whole; a break between them writes the letter again.
    size_t from = k > 0 && parts.shared[k] ? start - 1 : start;
    if (end <= start || end > m.length) return false;
    Marked part;
    hyph::startMarked(part, m.letters + from, end - from);
    Found ignored;
    if (markWord(e, mode | kHyphCompoundRun | kHyphPart, part, ignored) >= kStatusNotFound) return false;
    placePart(joined, part, from);
    if (start > 0) {
      joined.marks[start] = kMarkCompound;
      joined.before[start] = joined.after[start] = 0;
      joined.again[start] = from < start ? m.letters[from] : 0;
    }
    start = end;
  }
  if (start != m.length) return false;
  m = joined;
  return true;
}

// The points of one word: 0 when a source gave them, else not found.
uint16_t markWord(Engine& e, uint8_t mode, Marked& m, Found& found) {
  if (!(mode & kHyphAlgorithmOnly)) {
    found = dictionaryPass(e, mode, m);
    if (found.index) return kStatusOk;
    if (mode & kHyphCompoundRun) return kStatusNotFound;
    if (anyCompoundDictionary(e) && markParts(e, mode, m)) return kStatusOk;
  }
  return hyph::markByRules(e, m) ? kStatusOk : kStatusNotFound;
}

uint8_t keepCase(uint8_t original, uint8_t small) { return isCapital(original) ? kCapitalMap[small] : small; }

// Boundary adjustments of particular languages. The German "ck" breaks as
// "k-k", which only a break at a line end writes: the list of every point
// keeps the point where it is ("Zu-cker").
void adjustBoundaries(uint8_t content, bool lineEnd, Marked& m) {
  for (size_t p = m.length; p-- > 1;) {
    if (!m.marks[p] || m.marks[p] == kMarkHyphen) continue;
    uint8_t here = kSmallMap[m.letters[p]];
    if (lineEnd && (content == 3 || content == 21) && here == 3 && p + 1 < m.length &&
        kSmallMap[m.letters[p + 1]] == 11) {
      m.marks[p + 1] = m.marks[p];
      m.marks[p] = 0;
      m.before[p + 1] = keepCase(m.letters[p], 11);
    }
    if ((content == 4 || content == 22) && m.marks[p] == kMarkKindB && here >= 45 && here <= 49) {
      // A diaeresis that only marks the boundary goes when the word breaks there.
      static constexpr uint8_t kPlain[5] = {1, 5, 9, 15, 21};
      m.after[p] = keepCase(m.letters[p], kPlain[here - 45]);
    }
    if ((content == 4 || content == 22) && m.marks[p] == kMarkKindB)
      if (uint8_t letter = hyph::boundaryWordLetter(m, p)) m.after[p] = keepCase(m.letters[p], letter);
  }
}

void putByte(Engine& e, uint8_t byte) {
  if (e.outRemaining == 0 || !e.outCursor) raise(e, kStatusOutputFull);
  *e.outCursor++ = byte;
  --e.outRemaining;
  ++e.bytesWritten;
}

// A mark as written: its kind only with preferred hyphenation, and the
// page's hyphen where the page has no character for it.
uint8_t writtenMark(const Engine& e, uint8_t mark, uint8_t mode) {
  if (!(mode & kHyphPreferred) && mark != kMarkHyphen) mark = kMarkPoint;
  const CodePageSlot* page = e.ctx ? e.ctx->currentPage : nullptr;
  if (page && page->tables && page->tables->reverse[mark] == 0) return kMarkHyphen;
  return mark;
}

// The record: the preferred position, then the word with all its marks
// (chosen 0) or with the one chosen mark and the letters its break changes.
void writeRecord(Engine& e, const Marked& m, uint8_t position, bool allMarks, size_t chosen, uint8_t mode) {
  uint8_t codes[2 * kMaxCodes];
  size_t n = 0;
  for (size_t i = 0; i < m.length; ++i) {
    bool mark = i > 0 && m.marks[i] && (allMarks || i == chosen);
    // The word's own hyphen is its letter already.
    if (mark && m.marks[i] != kMarkHyphen) codes[n++] = writtenMark(e, m.marks[i], mode);
    uint8_t letter = m.letters[i];
    if (chosen && i + 1 == chosen && m.before[chosen]) letter = m.before[chosen];
    if (chosen && i == chosen && m.after[chosen]) letter = m.after[chosen];
    if (chosen && i == chosen && m.again[chosen]) codes[n++] = m.again[chosen];
    codes[n++] = letter;
  }
  putByte(e, position);
  NlpEngineWriteWord(codes, n, false, e);
  e.resultCount = 1;
}

// Step 9: the preferred point and the record.
void writeResult(Engine& e, const EngineRequest& rq, const Marked& m, uint8_t mode, size_t minBefore,
                 size_t minAfter) {
  size_t limit = m.length > minAfter ? m.length - minAfter : 0;
  size_t lineEnd = std::min<size_t>(rq.param1, limit);
  size_t range = std::min<size_t>(rq.param2, limit);
  if (rq.param1 == 0) {
    writeRecord(e, m, kNoLineEnd, true, 0, mode);
    e.status = kStatusChanged;
    return;
  }
  HyphChoice choice = choosePoint(m, lineEnd, minBefore, mode, range);
  writeRecord(e, m, choice.point ? static_cast<uint8_t>(choice.point + 1) : 0, false, choice.point, mode);
  e.status = choice.changed ? kStatusChanged : kStatusOk;
}

struct Prepared {
  Marked m;
  size_t minBefore;
  size_t minAfter;
  bool tooShort;
};

// Steps 1-4: the dictionaries, the minimums and the prepared word.
Prepared prepare(Engine& e, const EngineRequest& rq) {
  if (e.dictCount == 0) raise(e, kStatusHyphNoDicts);
  Prepared p;
  p.minBefore = std::max<size_t>(rq.minBefore, kLeastMinimum);
  p.minAfter = std::max<size_t>(rq.minAfter, kLeastMinimum);
  NlpEngineStep(e);
  hyph::startMarked(p.m, e.coded, e.length);
  p.tooShort = e.length < kShortestWord;
  return p;
}

void answerFound(Engine& e, EngineRequest& rq, const Found& found) {
  rq.foundIndex = found.index;
  if (found.index) rq.result3 = e.tokens[found.index - 1];
}

void finish(Engine& e, EngineRequest& rq, Prepared& p, uint8_t mode, uint16_t status, const Found& found) {
  answerFound(e, rq, found);
  adjustBoundaries(found.index ? found.content : e.leadingContent, rq.param1 != 0, p.m);
  writeResult(e, rq, p.m, mode, p.minBefore, p.minAfter);
  if (status != kStatusOk) e.status = status;
  rq.result1 = static_cast<int16_t>(e.bytesWritten);
}

void writeUnchanged(Engine& e, EngineRequest& rq, const Marked& m) {
  writeRecord(e, m, 0, false, 0, 0);
  e.status = kStatusOk;
  rq.result1 = static_cast<int16_t>(e.bytesWritten);
}

}  // namespace

uint16_t hyphMarkField(const Engine& e) { return e.contentFlags & kCompoundFlags; }

bool hyphDecompose(Engine& e, const uint8_t* letters, size_t length, HyphParts& parts) {
  parts = {};
  // The first complete decomposition is the one hyphenated.
  DecompSearch search;
  search.further = false;
  NlpDecompSearchWord(e, letters, length, search);
  const Decomposition& d = search.first;
  if (!search.found || d.count < 2 || d.count > kMaxHyphParts) return false;
  for (uint8_t k = 0; k < d.count; ++k) {
    parts.ends[k] = static_cast<uint8_t>(d.parts[k].start + d.parts[k].length);
    size_t start = d.parts[k].start, previousEnd = k > 0 ? parts.ends[k - 1] : 0;
    if (start + 1 == previousEnd) parts.shared[k] = true;
    else if (start != previousEnd) return false;
  }
  parts.count = d.count;
  return parts.ends[d.count - 1] == length;
}

void NlpEngineHyph(Engine& e, EngineRequest& rq) {
  Prepared p = prepare(e, rq);
  if (p.tooShort) return writeUnchanged(e, rq, p.m);
  Found found;
  uint16_t status = markWord(e, rq.mode, p.m, found);
  finish(e, rq, p, rq.mode, status, found);
}

void NlpEngineHyphCompound(Engine& e, EngineRequest& rq) {
  Prepared p = prepare(e, rq);
  if (p.tooShort) return writeUnchanged(e, rq, p.m);
  uint8_t mode = rq.mode | kHyphCompoundRun;
  Found found;
  uint16_t status = markWord(e, mode, p.m, found);
  if (status == kStatusNotFound && !(rq.mode & kHyphAlgorithmOnly)) {
    if (markParts(e, mode, p.m)) status = kStatusOk;
    else if (hyph::markByRules(e, p.m)) status = kStatusOk;
  }
  finish(e, rq, p, rq.mode, status, found);
}

void NlpEngineHyphKind(Engine& e, EngineRequest& rq) {
  if (hyphMarkField(e) != 0) NlpEngineHyphCompound(e, rq);
  else NlpEngineHyph(e, rq);
}

}  // namespace qvx::lex::engine
