// The matcher: finds the coded word in a dictionary's word section through
// its first-letter table, its block keys and the entries of the blocks.
#include <cstring>

#include "context/context.h"
#include "dict/dict.h"
#include "engineint.h"
#include "entries.h"
#include "qvx/buildcmn/stage.h"
#include "qvx/dict/dictformat.h"
#include "qvx/lexkern/lettercode.h"
#include "qvx/dict/wordsection.h"
#include "section.h"

namespace qvx::lex::engine {
namespace {

using namespace wordfmt;
using dictfmt::get16;

constexpr uint8_t kContentGreek = 15;
constexpr uint8_t kContentFinnish = 10;
constexpr uint8_t kSigma = 98, kFinalSigma = 99;
constexpr size_t kPrefixRanges = 7;

// The blocks that can hold words beginning with the input's first letters:
// false when no word of the dictionary starts with its first letter.
bool findRange(Engine& e, const Section& s, size_t n) {
  const uint8_t* rec = s.firstLetters;
  uint32_t i = 0;
  while (i + 1 < s.firstLetterCount && rec[i * kFirstLetterRecord] != e.alpha[0]) ++i;
  if (i + 1 >= s.firstLetterCount) return false;
  const uint8_t* r = rec + i * kFirstLetterRecord;
  const uint8_t* next = r + kFirstLetterRecord;
  uint32_t first = get16(r + 1);
  uint32_t end = get16(next + 1);
  if (get16(next + 3) == kGroupStartsBlock) --end;
  if (first < s.firstBlock || end < first || end - s.firstBlock >= s.blockCount) raiseDamaged(e, kFaultRange);
  uint32_t keyLetters = (e.switches & kSwShortKeys) ? 2 : s.keySize;
  size_t over = n - 1 < keyLetters ? n - 1 : keyLetters;
  // The walk starts at the last block whose key sorts before the input's
  // letters after the first, and ends before the first that sorts after.
  auto compare = [&](uint32_t b) {
    const uint8_t* key = s.key(b);
    for (size_t k = 0; k < over; ++k) {
      uint8_t kc = k == 0 ? key[0] & 0x7F : key[k];
      if (kc != e.alpha[k + 1]) return kc < e.alpha[k + 1] ? -1 : 1;
    }
    return 0;
  };
  uint32_t start = first;
  if (keysRise(s, first + 1, end)) {
    // Rising keys: the first block after and the last before, halving.
    uint32_t lo = first + 1, hi = end + 1;
    while (lo < hi) {
      uint32_t mid = lo + (hi - lo) / 2;
      if (compare(mid) > 0) hi = mid;
      else lo = mid + 1;
    }
    end = lo - 1;
    lo = first + 1, hi = end + 1;
    while (lo < hi) {
      uint32_t mid = lo + (hi - lo) / 2;
      if (compare(mid) < 0) lo = mid + 1;
      else hi = mid;
    }
    start = lo > first + 1 ? lo - 1 : first;
  } else {
    for (uint32_t b = first + 1; b <= end; ++b) {
      int c = compare(b);
      if (c > 0) {
        end = b - 1;
        break;
      }
      if (c < 0) start = b;
    }
  }
  e.firstBlock = start;
  e.endBlock = end;
  e.rangePosition = s.blockPosition(start);
  return true;
}

bool sameWord(const WordMatch& m, const uint8_t* word, size_t length) {
  return m.length == length && std::memcmp(m.word, word, length) == 0;
}

void fill(Engine& e, WordMatch& m, const uint8_t* word, size_t length, const Entry& entry) {
  m.position = entry.position;
  m.value = entry.value;
  m.length = static_cast<uint8_t>(length);
  std::memcpy(m.word, word, length);
  m.word[length] = 0;
  m.capitalFirst = isCapital(word[0]);
  m.dictIndex = static_cast<uint8_t>(e.dictIndex < 0 ? 0 : e.dictIndex);
}

// Differs from the input only in case, as far as the search allows.
bool caseVariant(const Engine& e, const uint8_t* word, size_t length) {
  if (length != e.length) return false;
  bool fold = e.switches & (kSwFoldCase | kSwFoldCase16 | kSwCollect);
  bool capitals = (e.caseFlags & kCaseCapitalFirst) && !(e.caseFlags & kCaseSmall);
  for (size_t i = 0; i < length; ++i) {
    if (word[i] == e.coded[i]) continue;
    if (kSmallMap[word[i]] != e.small[i]) return false;
    bool allowed = fold || capitals || (i == 0 && (e.caseFlags & kCaseCapitalFirst));
    if (!allowed) return false;
  }
  return true;
}

// Adds a form equal to the input's small form to the collected matches;
// whether it was equal.
bool collectEqual(Engine& e, const uint8_t* word, size_t length, const Entry& entry) {
  bool equal = length == e.length && kSmallMap[word[0]] == e.small[0] &&
               std::memcmp(word + 1, e.small + 1, length - 1) == 0;
  if (equal && e.matchCount < kMaxMatchList) fill(e, e.matchList[e.matchCount++], word, length, entry);
  return equal;
}

// Checks one candidate form against the input; true when the walk may stop.
bool offer(Engine& e, const uint8_t* word, size_t length, const Entry& entry) {
  if (e.resuming && entry.position <= e.resumeAfter) return false;
  if (e.switches & kSwCollect) {
    if (collectEqual(e, word, length, entry) && !(e.control & kCtlStop)) fill(e, e.match, word, length, entry);
    return false;  // collect on
  }
  if (e.collectAlso) {
    collectEqual(e, word, length, entry);
    if (e.control & kCtlStop) return false;  // found: the walk goes on only to collect
  }
  if (length == e.length && std::memcmp(word, e.coded, length) == 0) {
    fill(e, e.match, word, length, entry);
    e.control |= kCtlStop;
    return !e.collectAlso;
  }
  if (!caseVariant(e, word, length) || e.alternativeCount >= kMaxAlternatives) return false;
  for (int i = 0; i < e.alternativeCount; ++i)
    if (sameWord(e.alternatives[i], word, length)) return false;
  fill(e, e.alternatives[e.alternativeCount++], word, length, entry);
  e.control |= kCtlAlternatives;
  return false;
}

// The forms a stem makes with the endings of its class.
bool offerStemForms(Engine& e, const Section& s, const Entry& stem) {
  const uint8_t* cls = stemClassRecord(e, s, stem.value - 1u);
  int minNet = static_cast<int8_t>(cls[1]), maxNet = static_cast<int8_t>(cls[2]);
  int n = e.length, len = stem.length;
  if (len == 0) return false;  // an empty stem (damage) makes no forms
  if (len + minNet > n || (!(e.switches & kSwPrefix) && len + maxNet < n)) return false;
  for (uint8_t k = 0; k < cls[0]; ++k) {
    const uint8_t* r = endingRecord(e, s, cls[3 + k]);
    uint8_t letters = r[0], change = r[1];
    int removed = change == kChangeDouble ? -1 : change == kChangeDropBefore ? 1 : change;
    if (removed > len || (change == kChangeDropBefore && len < 2)) continue;  // more than the stem has
    int formLength = len - removed + letters;
    if (formLength > n) break;
    if (formLength != n || formLength > static_cast<int>(kMaxCodes)) continue;
    uint8_t form[kMaxCodes + 1];
    std::memcpy(form, stem.word, len);
    int at = len;
    if (change == kChangeDouble) form[at] = form[at - 1], ++at;
    else if (change == kChangeDropBefore) form[at - 2] = form[at - 1], --at;
    else at -= change;
    std::memcpy(form + at, r + 2, letters);
    if (offer(e, form, static_cast<size_t>(formLength), stem)) return true;
  }
  return false;
}

// Walks the entries from the range's start until one sorts after every
// word the input can be made of.
void walk(Engine& e, const Section& s, size_t prefix) {
  Entry entry;
  bool stems = s.classCount > 0;
  for (uint32_t b = e.firstBlock; b <= e.endBlock; ++b) {
    EntryReader reader(e, s, b);
    if (b == e.firstBlock) reader.seekClosestPoint(e.alpha, prefix);
    entry.length = 0;
    reader.skipBefore(entry, e.alpha, e.length, stems);
    size_t same = 0;  // leading letters of the last entry equal to the input's
    while (reader.next(entry)) {
      if (entry.kept < same) same = entry.kept;
      int c = compareAlphaFrom(s, entry.word, entry.length, e.alpha, e.length, same);
      const bool stem = stems && entry.usable && entry.hasValue && entry.value > 0;
      reader.notePassed(c < 0 && !stem);
      // After the input, a stem still counts while it begins with the prefix.
      if (c > 0 && !(stems && entry.length >= prefix && same >= prefix)) return;
      if (!entry.usable) continue;
      if (stem) {
        if (offerStemForms(e, s, entry)) return;
      } else if (c == 0 && offer(e, entry.word, entry.length, entry)) {
        return;
      }
    }
  }
}

// One search for the whole word.
void searchWord(Engine& e, const Section& s) {
  size_t prefix = e.length;
  if (s.classCount > 0) prefix = e.length > static_cast<size_t>(s.maxAdd) + 1 ? e.length - s.maxAdd : 1;
  if (findRange(e, s, prefix)) walk(e, s, prefix);
}

// Languages written without spaces, searched in steps of four codes.
bool searchesInFours(uint16_t language) {
  return language == 10564 || language == 11438 || language == 4030 || language == 4029;
}

// Prefix search: the word and then its shorter beginnings (up to seven),
// longest first, each searched as a word of its own; the first found ends
// it unless matches are collected.
void searchPrefixes(Engine& e, const Section& s) {
  uint8_t full = e.length;
  size_t step = searchesInFours(e.dict->language) ? 4 : 1, least = step == 4 ? 4 : 2;
  for (size_t k = full, ranges = 0; k >= least && ranges < kPrefixRanges; k -= step, ++ranges) {
    e.length = static_cast<uint8_t>(k);
    searchWord(e, s);
    if ((e.control & kCtlStop) || k < least + step) break;
  }
  e.length = full;
}

// The first letter of word block `block`'s first entry: the letter of the
// last first-letter group that starts before it or opens it.
uint8_t blockFirstLetter(const Section& s, uint32_t block, uint32_t& record) {
  while (record + 2 < s.firstLetterCount) {
    const uint8_t* next = s.firstLetters + (record + 1) * kFirstLetterRecord;
    uint32_t start = get16(next + 1);
    if (start < block || (start == block && get16(next + 3) == kGroupStartsBlock)) ++record;
    else break;
  }
  return s.firstLetters[record * kFirstLetterRecord];
}

// The letters (sort values) known of a block's first word: its first letter
// and its key, up to the first padding 0.
size_t blockKnownLetters(const Section& s, uint32_t block, uint32_t& record, uint8_t* out) {
  out[0] = blockFirstLetter(s, block, record);
  const uint8_t* key = s.key(block);
  size_t n = 1;
  for (size_t k = 0; k < s.keySize && n < kMaxCodes; ++k) {
    uint8_t c = k == 0 ? key[0] & 0x7F : key[k];
    if (c == 0) break;
    out[n++] = c;
  }
  return n;
}

// The aid's walk over every word block: a block is skipped when its hook
// rules out the letters that all its words share (those of its first word
// that the next block's first word shares too).
void walkForAid(Engine& e, const Section& s) {
  const WalkHooks& h = *e.walkHooks;
  uint32_t record = 0, nextRecord = 0;
  uint8_t first[kMaxCodes + 1], next[kMaxCodes + 1];
  for (uint32_t i = 0; i < s.blockCount; ++i) {
    uint32_t b = s.firstBlock + i;
    if (h.block && i + 1 < s.blockCount) {
      size_t n = blockKnownLetters(s, b, record, first);
      nextRecord = record;
      size_t m = blockKnownLetters(s, b + 1, nextRecord, next);
      size_t common = 0;
      while (common < n && common < m && first[common] == next[common]) ++common;
      if (!h.block(e, first, common, h.user)) continue;
    }
    EntryReader reader(e, s, b);
    Entry entry;
    while (reader.next(entry))
      if (entry.usable && h.entry(e, entry.word, entry.length, h.user)) return;
  }
}

void buildAlphaForm(Engine& e, const Section& s) {
  for (size_t i = 0; i < e.length; ++i) e.alpha[i] = s.alphabet[e.small[i]];
  e.alpha[e.length] = 0;
}

}  // namespace

void NlpEngineMatch(uint8_t, Engine& e) {
  e.control &= static_cast<uint16_t>(~(kCtlStop | kCtlAlternatives));
  e.alternativeCount = 0;
  if (!e.dict || e.length == 0) return;
  if ((e.switches & kSwUserOnly) && !e.dict->ops->addenda) {
    e.status = kStatusUserOnly;
    return;
  }
  uint8_t content = dictContent(*e.dict);
  if (content == kContentGreek && !(e.caseFlags & kCaseSmall) && e.small[e.length - 1] == kSigma)
    e.small[e.length - 1] = kFinalSigma;
  if (e.dict->ops->lookup) e.dict->ops->lookup(e);
}

void NlpEngineSearchSection(Engine& e) {
  if (dictContent(*e.dict) == kContentFinnish && e.kind == 10) return;
  if (e.leadingContent == kContentFinnish) {
    e.control |= kCtlStop;
    return;
  }
  Section s;
  if (!openSection(e, s)) return;
  if (e.length > s.maxWord && (e.switches & kSwWalk)) return;
  buildAlphaForm(e, s);
  if (e.walkHooks) return walkForAid(e, s);
  if (e.switches & kSwPrefix) searchPrefixes(e, s);
  else searchWord(e, s);
  if (!(e.control & kCtlStop) && e.alternativeCount > 0 && !(e.switches & kSwCollect)) {
    e.match = e.alternatives[0];
    std::memmove(e.alternatives, e.alternatives + 1, sizeof(WordMatch) * (e.alternativeCount - 1u));
    --e.alternativeCount;
    e.control |= kCtlStop;
  }
}

namespace {

constexpr uint8_t kFoundSharpS = 3;  // found after a letter rewrite

// A word the dictionary does not hold as it stands: the second tries of its
// language (each puts the word back when it finds nothing), "SS" of a word
// in capitals read as the sharp s it stands for, then the split after an
// elided prefix.
void rewriteAndMatch(Engine& e) {
  if (NlpEngineSecondTries(e)) return;
  if (NlpEngineSharpS(e)) {
    e.foundFlag = kFoundSharpS;
    return;
  }
  if (std::memchr(e.coded, kLetterWordMark, e.length)) NlpEngineElision(e);
}

}  // namespace

namespace {

// What matchWord, matchWordAfter and matchWordCollecting share: `after`,
// when given, is the entry position the match goes on from; `collected`,
// when given, takes the small-form matches the same walk gathered.
MatchResult runMatch(Context& ctx, uint8_t token, const uint8_t* codes, size_t length, uint16_t switches,
                     const uint32_t* after, MatchResult* collected) {
  MatchResult result;
  Engine e;
  e.ctx = &ctx;
  e.switches = switches;
  e.resuming = after != nullptr;
  e.resumeAfter = after ? *after : 0;
  e.collectAlso = collected != nullptr;
  DictRecord* r = recordOf(ctx, token);
  // Every return names `result`, so the answer is built in the caller's
  // place and not copied out.
  if (!r) {
    result.status = kStatusBadToken;
    return result;
  }
  bool bad = length == 0 || length > kMaxCodes || !codes;
  for (size_t i = 0; !bad && i < length; ++i) bad = codes[i] == 0 || kSmallMap[codes[i]] == kLetterInvalid;
  if (bad) {
    result.status = kStatusBadWord;
    return result;
  }
  std::memcpy(e.coded, codes, length);
  e.length = static_cast<uint8_t>(length);
  WordCase wc = classifyWord(codes, length);
  e.caseFlags = static_cast<uint16_t>((wc.smallPresent ? kCaseSmall : 0) |
                                      (wc.capitalFirst ? kCaseCapitalFirst : 0) |
                                      (wc.capitalLater ? kCaseCapitalLater : 0));
  refreshSmallForm(e, 0);
  useDictionary(e, token - 1);
  e.leadingContent = dictContent(*r);
  uint16_t collectStatus = kStatusOk;
  try {
    NlpEngineMatch(0, e);
  } catch (const StageExit& exit) {
    // A fault met while walking on past the find for the collection only:
    // the find stands, the collection fails as a search of its own would.
    if (!(e.collectAlso && (e.control & kCtlStop))) {
      result.status = static_cast<uint16_t>(exit.code());
      return result;
    }
    collectStatus = static_cast<uint16_t>(exit.code());
  }
  // The collection is that of the word as it stands: the rewrites that
  // follow a failed search run as they would without it.
  e.collectAlso = 0;
  if (!(e.control & kCtlStop) && !(switches & kSwCollect)) e.matchCount = 0;
  try {
    if (e.control & kCtlStop) e.foundFlag = 1;
    else if (switches & kSwRewrite) rewriteAndMatch(e);
  } catch (const StageExit& exit) {
    result.status = static_cast<uint16_t>(exit.code());
    return result;
  }
  result.foundFlag = (e.control & kCtlStop) ? e.foundFlag : 0;
  result.prefixLength = e.prefixLength;
  result.searchedLength = static_cast<uint8_t>(e.length - (e.foundFlag == 2 ? e.prefixLength : 0));
  std::memcpy(result.searched, e.coded + (e.foundFlag == 2 ? e.prefixLength : 0), result.searchedLength);
  if (switches & kSwCollect) {
    result.count = e.matchCount;
    std::memcpy(result.matches, e.matchList, sizeof(WordMatch) * e.matchCount);
  } else if (e.control & kCtlStop) {
    result.count = 1;
    result.matches[0] = e.match;
  }
  result.status = result.count ? kStatusOk : kStatusNotFound;
  if (collected && result.foundFlag == 1 && collectStatus == kStatusOk) {
    collected->count = e.matchCount;
    std::memcpy(collected->matches, e.matchList, sizeof(WordMatch) * e.matchCount);
    collected->status = e.matchCount ? kStatusOk : kStatusNotFound;
  } else if (collected) {
    collected->count = 0;
    collected->status = result.foundFlag == 1 ? collectStatus : uint16_t{kStatusNotFound};
  }
  return result;
}

}  // namespace

MatchResult matchWord(Context& ctx, uint8_t token, const uint8_t* codes, size_t length, uint16_t switches) {
  return runMatch(ctx, token, codes, length, switches, nullptr, nullptr);
}

MatchResult matchWordAfter(Context& ctx, uint8_t token, const uint8_t* codes, size_t length, uint32_t after,
                           uint16_t switches) {
  return runMatch(ctx, token, codes, length, switches, &after, nullptr);
}

MatchResult matchWordCollecting(Context& ctx, uint8_t token, const uint8_t* codes, size_t length,
                                uint16_t switches, MatchResult& collected) {
  collected.status = kStatusNotFound;
  collected.count = 0;
  return runMatch(ctx, token, codes, length, switches & ~(kSwCollect | kSwPrefix), nullptr, &collected);
}

}  // namespace qvx::lex::engine
