// The segmenters' look-ups: a double-byte word's base forms with their
// part-of-speech ids, in one dictionary or the first of a list that knows
// it, and the dictionary stems that begin a double-byte text.
#include "lookup.h"

#include <cstring>
#include <iterator>
#include <vector>

#include "context/context.h"
#include "dict/dict.h"
#include "morph/driver/driver.h"
#include "engine/engine.h"
#include "hostword.h"
#include "lookupalias.h"
#include "qvx/lexkern/status.h"
#include "text/codepage.h"

namespace qvx::lex {
namespace {

constexpr uint16_t kJapanese = 10564;
constexpr uint16_t kKorean = 11438;
constexpr uint16_t kKoreanTagMissing = 9;
constexpr uint8_t kNoClass = 255;
constexpr uint8_t kEbcdicBlank = 0x40;
constexpr uint8_t kEbcdicZero = 0xF0, kEbcdicNine = 0xF9;
constexpr uint32_t kFaultStemLookup = 208;
// The longest text a stem can cover: a dictionary word holds at most 64
// codes, 16 double-byte characters once unpacked. A longer text is taken
// up to it.
constexpr size_t kMaxStemText = morphfmt::kMaxWord / 2;
// The matcher's prefix search tries seven lengths a call, one character
// (four codes) apart in the double-byte languages, one code apart in others.
constexpr size_t kPrefixTries = 7;

// The Korean dictionaries' categories in the order of their ids (from 1).
constexpr const char* kKoreanTags[] = {
    "NN",     "DIV",    "DTV",    "AVA",    "VIV",    "DDV",    "VTV",    "GEV",    "AJJ",
    "DOV",    "ETJ",    "NMN",    "AJ_RBJ", "XLI",    "SEV",    "VPV",    "VCV",    "PP",
    "VITV",   "VT_RLV", "NXN",    "AJ_RHJ", "DKV",    "AJ_RLJ", "VI_RLV", "VI_RGV", "VXV",
    "VI_RNV", "VT_RSV", "VT_RDV", "DJV",    "VT_RGV", "VI_RSV", "VT_RNV", "JXJ",    "VI_RDV",
    "VT_RBV", "AJ_RRJ", "VI_RBV", "VCIV",   "DVV",    "VCTV",   "VI_RRV", "VT_RUV", "VXCV"};

// EBCDIC of the capitals, digits and '_' the tag table uses.
uint8_t ebcdic(char c) {
  if (c >= 'A' && c <= 'I') return static_cast<uint8_t>(0xC1 + (c - 'A'));
  if (c >= 'J' && c <= 'R') return static_cast<uint8_t>(0xD1 + (c - 'J'));
  if (c >= 'S' && c <= 'Z') return static_cast<uint8_t>(0xE2 + (c - 'S'));
  if (c >= '0' && c <= '9') return static_cast<uint8_t>(kEbcdicZero + (c - '0'));
  return 0x6D;  // '_'
}

// The tag's length without its blank or NUL padding.
size_t tagLength(const uint8_t* tag) {
  size_t n = strnlen(reinterpret_cast<const char*>(tag), morphfmt::kTagSize);
  while (n > 0 && tag[n - 1] == kEbcdicBlank) --n;
  return n;
}

uint16_t koreanId(const uint8_t* tag, size_t n) {
  for (size_t i = 0; i < std::size(kKoreanTags); ++i) {
    const char* t = kKoreanTags[i];
    if (std::strlen(t) != n) continue;
    size_t k = 0;
    while (k < n && ebcdic(t[k]) == tag[k]) ++k;
    if (k == n) return static_cast<uint16_t>(i + 1);
  }
  return kKoreanTagMissing;
}

uint8_t classOfTag(const uint8_t* tag, size_t n) {
  static const uint8_t kLetters[] = {0xD7, 0xE5, 0xD5, 0xD1, 0xC1, 0xD9, 0xC9, 0xC3};  // P V N J A R I C
  if (n == 0) return kNoClass;
  for (uint8_t i = 0; i < sizeof kLetters; ++i)
    if (tag[n - 1] == kLetters[i]) return i;
  return kNoClass;
}

// A result record from a category row: a Japanese tag's leading digits are
// its id and are cut from the tag.
void fillRecord(uint16_t language, const uint8_t* row, uint32_t entry, LookupRecord& rec) {
  rec = {};
  const uint8_t* tag = row;
  size_t n = tagLength(tag);
  rec.wordClass = classOfTag(tag, n);
  if (language == kKorean) rec.posId = koreanId(tag, n);
  if (language == kJapanese) {
    uint32_t id = 0;
    size_t digits = 0;
    for (; digits < n && tag[digits] >= kEbcdicZero && tag[digits] <= kEbcdicNine; ++digits)
      id = id * 10 + (tag[digits] - kEbcdicZero);
    rec.posId = static_cast<uint16_t>(id);
    tag += digits;
    n -= digits;
  }
  std::memcpy(rec.tag, tag, n);
  rec.entry = static_cast<uint16_t>(entry);
}

bool holdsEntry(const LookupResults& out, uint32_t entry) {
  for (int i = 0; i < out.count; ++i)
    if (out.records[i].entry == static_cast<uint16_t>(entry)) return true;
  return false;
}

// The base forms of one matched entry into the results, each once: a form
// of several lemmas is several entries that each lead to all of them. 73 or
// 62.
uint16_t addBaseForms(const MorphData& md, uint16_t language, uint32_t position, LookupResults& out) {
  std::vector<BaseRef> refs;
  if (entryReferences(md, position, -1, refs) != kRcOk) return kRcNoBaseForm;
  for (const BaseRef& ref : refs) {
    Lemma lemma;
    if (ref.number == 0 || readLemma(md, ref.number, lemma) != kRcOk) return kRcNoBaseForm;
    const uint8_t* row = categoryRow(md, lemma.category);
    if (!row) return kRcNoBaseForm;
    if (out.count < kMaxLookupResults && !holdsEntry(out, ref.number))
      fillRecord(language, row, ref.number, out.records[out.count++]);
  }
  return kRcOk;
}

bool packedKind(const DictRecord& r) { return r.ops && r.ops->packedForms; }

// The PC page a host page's text is looked up in, or 0 (933's Korean is
// read by the analyser in its own code).
uint16_t pcPartner(uint32_t page) { return page == 933 ? 0 : NlpPcPartnerOf(page); }

bool doubleByteLanguage(uint16_t language) {
  return language == kJapanese || language == kKorean || language == 4029 || language == 4030;
}

bool holdsStem(const StemResults& out, const StemRecord& stem) {
  for (uint16_t i = 0; i < out.count; ++i)
    if (out.stems[i].length == stem.length && out.stems[i].position == stem.position) return true;
  return false;
}

// Every stem that begins the coded text, whatever its length: one prefix
// search tries seven lengths from the longest down, so the text is offered
// again, seven lengths shorter, until every length was tried.
uint16_t everyStem(Context& ctx, uint8_t token, const DictRecord& r, const uint8_t* codes, size_t n, bool packed,
                   StemResults& out) {
  const size_t step = doubleByteLanguage(r.language) ? 4 : 1;
  uint16_t answer = kRcWordNotFound;
  for (size_t k = n; k >= step;) {
    engine::MatchResult m = engine::matchWord(ctx, token, codes, k, engine::kSwPrefix | engine::kSwCollect);
    if (m.status != engine::kStatusNotFound) {
      uint16_t rc = NlpMapEngineStatus(m.status);
      if (rc == kRcUnexpected) recordFault(ctx, kFaultStemLookup, "LXMORPH");
      if (rc != kRcOk) return rc;
      answer = kRcOk;
    }
    for (int i = 0; m.status == engine::kStatusOk && i < m.count && out.count < kMaxStems; ++i) {
      const engine::WordMatch& w = m.matches[i];
      StemRecord stem{static_cast<uint8_t>(packed ? w.length / 2 : w.length), w.position, w.value};
      if (!holdsStem(out, stem)) out.stems[out.count++] = stem;
    }
    if (k < step * (kPrefixTries + 1)) break;
    k -= step * kPrefixTries;
  }
  return answer;
}

}  // namespace

uint16_t NlpLookupDict(Context& ctx, uint8_t token, const uint8_t* word, size_t length,
                       LookupResults& out, const LookupResume* from, LookupResume* reached) {
  out.count = 0;
  out.dictToken = 0;
  DictRecord* r = morphDict(ctx, token);
  if (!r) return kRcTokenNotOpen;
  if (!searchable(*r)) return kRcNoMainDict;
  if (r->ops && r->ops->user) return lookupAliasIds(ctx, token, word, length, out);
  if (!packedKind(*r)) return kRcUnknownFunction;
  uint8_t codes[morphfmt::kMaxWord + 1] = {};
  size_t n = 0;
  if (!word || length == 0 || unpackWord(word, length, codes, &n) != kRcOk) return kRcWordNotFound;
  engine::MatchResult m = from ? engine::matchWordAfter(ctx, token, codes, n, from->position, engine::kSwCollect)
                               : engine::matchWord(ctx, token, codes, n, engine::kSwCollect);
  if (m.status == engine::kStatusNotFound) return kRcWordNotFound;
  if (m.status != engine::kStatusOk) return NlpMapEngineStatus(m.status);
  MorphData md;
  if (!morphDataOf(*r, md)) return kRcNoBaseForm;
  // Stepping takes the first entry past `from` (the matches come in
  // dictionary order); otherwise every matched entry at once.
  int entries = reached ? 1 : m.count;
  for (int i = 0; i < entries; ++i)
    if (uint16_t rc = addBaseForms(md, r->language, m.matches[i].position, out); rc != kRcOk) return rc;
  if (reached) *reached = {m.matches[0].position, m.matches[0].value};
  return kRcOk;
}

uint16_t NlpLookupDict(Context& ctx, uint8_t token, const uint8_t* word, size_t length,
                       LookupResults& out) {
  return NlpLookupDict(ctx, token, word, length, out, nullptr, nullptr);
}

uint16_t NlpLookupAllDicts(Context& ctx, const uint8_t* tokens, size_t count, const uint8_t* word,
                           size_t length, LookupResults& out) {
  out.count = 0;
  out.dictToken = 0;
  uint16_t rc = kRcWordNotFound;
  for (size_t i = 0; tokens && i < count; ++i) {
    rc = NlpLookupDict(ctx, tokens[i], word, length, out);
    if (rc == kRcOk && out.count == 0) return kRcWordNotFound;
    if (rc == kRcOk) {
      out.dictToken = count == 1 ? tokens[0] : 0;
      return rc;
    }
    if (rc != kRcWordNotFound && rc != kRcNoMainDict && rc != kRcNoBaseForm) return rc;
  }
  return rc;
}

uint16_t NlpStemLookup(Context& ctx, uint8_t token, const uint8_t* text, size_t length,
                       StemResults& out) {
  out.count = 0;
  uint32_t saved = ctx.currentPage ? ctx.currentPage->number : 0;
  uint16_t partner = pcPartner(saved);
  if (partner && NlpSelectCodePage(ctx.handle, partner) != kRcOk) return kRcCodePage;
  uint16_t rc = kRcOk;
  DictRecord* r = morphDict(ctx, token);
  uint8_t codes[morphfmt::kMaxWord + 1] = {};
  size_t n = 0;
  // The access module keeps an add or stop-word list's words as typed.
  bool packed = r && !(r->ops && r->ops->moduleWords);
  if (!r) rc = kRcTokenNotOpen;
  else if (!text || length == 0) rc = kRcWordNotFound;
  else if (packed) unpackWord(text, length < kMaxStemText ? length : kMaxStemText, codes, &n);
  else std::memcpy(codes, text, n = length < morphfmt::kMaxWord ? length : morphfmt::kMaxWord);
  // Whole double-byte characters only: four codes each.
  if (packed) n -= n % 4;
  if (rc == kRcOk && n == 0) rc = kRcWordNotFound;
  if (rc == kRcOk) rc = everyStem(ctx, token, *r, codes, n, packed, out);
  if (partner) NlpSelectCodePage(ctx.handle, static_cast<uint16_t>(saved));
  return rc;
}

}  // namespace qvx::lex
