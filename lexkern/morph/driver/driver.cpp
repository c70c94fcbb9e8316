// What functions 17 and 18 share: the request checks, coding the word (or
// its alias), the one-dictionary search with its trailing-code rule, and
// the engine services they run on.
#include <cstring>

#include "context/context.h"
#include "dict/dict.h"
#include "dict/wordcache.h"
#include "driver.h"
#include "engine/engine.h"
#include "context/rows.h"
#include "qvx/lexkern/status.h"
#include "morph/doublebyte/widepath.h"

namespace qvx::lex {
namespace {

constexpr uint16_t kRcNoElementList = 44;
constexpr uint8_t kMaxMorphTokens = 19;
constexpr uint8_t kLetterS = 19;
constexpr uint16_t kFlagSearchable = 32;

constexpr uint8_t kMorphKind = 17;

uint16_t bindDicts(LX_CB& cb, Context& ctx) {
  engine::Engine& e = engine::NlpEngineSetup(kMorphKind, cb.lx_elements_p, cb.lx_elements_ct, nullptr, 0,
                                             static_cast<uint8_t>(cb.lx_dict_tkns_ct), cb.lx_dict_tkns, ctx);
  uint16_t status = 0;
  return engine::NlpEngineBindDicts(status, cb.lx_dict_tkns, static_cast<uint8_t>(cb.lx_dict_tkns_ct),
                                    e.letterMap, e);
}

uint16_t codeWord(Context& ctx, const LX_ELEMENT* elements, uint16_t count, CodedWord& out) {
  engine::Engine& e = engine::engineOf(ctx);
  uint16_t status = 0;
  uint16_t rc = engine::NlpEngineRunWord(status, out.codes, out.small, nullptr, &out.length,
                                         const_cast<LX_ELEMENT*>(elements), count, e.dictCount, e.tokens, ctx);
  out.caseFlags = e.caseFlags;
  return rc;
}

bool sameSpelling(const engine::WordMatch& a, const engine::WordMatch& b) {
  return a.length == b.length && std::memcmp(a.word, b.word, a.length) == 0;
}

// A spelling the word may stand for at a sentence begin: a capitalised word
// may differ in its first letter's case, a word of capitals in any letter's.
bool variantOf(const CodedWord& word, const engine::WordMatch& m) {
  WordCase wc = classifyWord(word.codes, word.length);
  if (!wc.capitalFirst || m.length != word.length) return false;
  if (!wc.smallPresent) return true;
  return std::memcmp(m.word + 1, word.codes + 1, word.length - 1u) == 0;
}

// Every other spelling the word may stand for, once, up to three, from the
// word's small-form matches `all`.
void addVariants(const engine::MatchResult& all, const CodedWord& word, const engine::WordMatch& first,
                 MorphHit& hit) {
  if (all.status != engine::kStatusOk) return;
  const engine::WordMatch* kept[4] = {&first};
  int count = 1;
  for (int i = 0; i < all.count && hit.variantCount < 3; ++i) {
    bool known = false;
    for (int k = 0; k < count; ++k) known = known || sameSpelling(*kept[k], all.matches[i]);
    if (known || !variantOf(word, all.matches[i])) continue;
    kept[count++] = &all.matches[i];
    hit.variants[hit.variantCount++] = all.matches[i].position;
  }
}

bool smallLetters(const engine::WordMatch& m) {
  for (size_t i = 0; i < m.length; ++i)
    if (m.word[i] != kSmallMap[m.word[i]]) return false;
  return true;
}

// The entry of the word's spelling in small letters among its small-form
// matches `all`, when the dictionary has one: a word of capitals (as the
// book file builder sends every word) or at a sentence begin is then that
// word, not a name or an abbreviation that shares its letters (IS is is,
// not Is; US is us, not U's plural).
bool takeSmallSpelling(const engine::MatchResult& all, MorphHit& hit) {
  if (all.status != engine::kStatusOk) return false;
  for (int i = 0; i < all.count; ++i) {
    if (!smallLetters(all.matches[i])) continue;
    hit.position = all.matches[i].position;
    hit.value = all.matches[i].value;
    return true;
  }
  return false;
}

// The word as the rewritten search matched it.
void keepRewritten(const engine::MatchResult& m, const CodedWord& word, MorphHit& hit) {
  hit.rewritten = true;
  CodedWord& w = hit.matched;
  w = {};
  w.length = m.searchedLength;
  w.caseFlags = word.caseFlags;
  for (size_t i = 0; i < w.length; ++i) {
    w.codes[i] = m.searched[i];
    w.small[i] = kSmallMap[m.searched[i]];
  }
}

uint16_t searchDict(Context& ctx, int slot, const CodedWord& word, MorphHit& hit) {
  // The word's small-form matches, wanted for its other spellings, come
  // from the walk that finds it.
  engine::MatchResult all;
  const uint8_t token = static_cast<uint8_t>(slot + 1);
  engine::MatchResult m =
      hit.wantVariants
          ? engine::matchWordCollecting(ctx, token, word.codes, word.length, engine::kSwRewrite, all)
          : engine::matchWord(ctx, token, word.codes, word.length, engine::kSwRewrite);
  if (m.status == engine::kStatusNotFound) return kRcWordNotFound;
  if (m.status != engine::kStatusOk) return NlpMapEngineStatus(m.status);
  hit.foundFlag = m.count ? m.foundFlag : 0;
  if (m.count) {
    hit.position = m.matches[0].position;
    hit.value = m.matches[0].value;
  }
  if (hit.foundFlag > 1) keepRewritten(m, word, hit);
  if (hit.foundFlag == 1 && hit.wantVariants && !(hit.smallSpelling && takeSmallSpelling(all, hit)))
    addVariants(all, word, m.matches[0], hit);
  return kRcOk;
}


bool english(uint16_t language) { return language == 6011 || language == 5991 || language == 5997; }

// English possessives: "'s" or "s'" ends the word in these languages.
bool stripsPossessive(uint16_t language) { return english(language); }

// English writes names with a capital, German every noun: only in English
// does a capital say that a word is not the word in small letters.
bool capitalMarksName(uint16_t language) { return english(language); }

void cutTo(CodedWord& w, uint8_t length) {
  std::memset(w.codes + length, 0, sizeof w.codes - length);
  std::memset(w.small + length, 0, sizeof w.small - length);
  w.length = length;
}

}  // namespace

constinit const MorphEngine kMorphEngine = {
    .bind = bindDicts,
    .code = codeWord,
    .search = searchDict,
};

uint16_t checkMorphRequest(const LX_CB& cb) {
  if (cb.lx_elt_format != 1) return kRcFormat;
  if (cb.lx_dict_tkns_ct == 0 || cb.lx_dict_tkns_ct > kMaxMorphTokens) return kRcTokenCount;
  if (cb.lx_elements_ct == 0) return kRcNoElements;
  if (!cb.lx_elements_p) return kRcNoElementList;
  if (!cb.lx_reply_p) return kRcNoReplyArea;
  return kRcOk;
}

uint16_t prepareMorphWord(LX_CB& cb, Context& ctx, uint8_t sentenceBegin, MorphWord& w) {
  uint16_t rc = ctx.ops->morphEngine.code(ctx, cb.lx_elements_p, cb.lx_elements_ct, w.search);
  if (rc != kRcOk) return rc;
  w.shown = w.search;
  w.alias = cb.lx_alias_p != nullptr;
  if (w.alias) {
    LX_ELEMENT element{};
    element.lx_data_p = static_cast<LX_UCHAR*>(cb.lx_alias_p);
    element.lx_data_len = cb.lx_alias_len;
    element.lx_type = 1;
    rc = ctx.ops->morphEngine.code(ctx, &element, 1, w.search);
    if (rc != kRcOk) return rc;
  }
  w.sentenceBegin = sentenceBegin;
  // A word of capitals reads like the start of a sentence.
  if (!w.sentenceBegin && casingOf(w.shown.codes, w.shown.length).allCapitals) w.sentenceBegin = 1;
  return kRcOk;
}

DictRecord* morphDict(Context& ctx, uint8_t token) {
  if (token < 1 || token > kDictSlots || !ctx.dicts[token - 1].active) return nullptr;
  return static_cast<DictRecord*>(ctx.dicts[token - 1].dictionary);
}

bool searchable(const DictRecord& r) { return (r.flags & kFlagSearchable) != 0; }

uint16_t NlpMorphSearch(Context& ctx, uint8_t token, const DictRecord& r, const CodedWord& word,
                        MorphHit& hit, CodedWord& searched) {
  bool wantVariants = hit.wantVariants;
  hit = {};
  hit.wantVariants = wantVariants;
  hit.smallSpelling = capitalMarksName(r.language);
  searched = word;
  uint8_t n = word.length;
  if (stripsPossessive(r.language) && n >= 2) {
    const uint8_t* s = word.small;
    if (s[n - 2] == kLetterWordMark && s[n - 1] == kLetterS) hit.removed = 2;
    else if (s[n - 2] == kLetterS && s[n - 1] == kLetterWordMark) hit.removed = 1;
    if (hit.removed) cutTo(searched, static_cast<uint8_t>(n - hit.removed));
  }
  uint8_t removed = hit.removed;
  uint16_t rc = ctx.ops->morphEngine.search(ctx, token - 1, searched, hit);
  hit.removed = removed;
  if (rc == kRcOk && hit.foundFlag == 0) rc = kRcWordNotFound;
  if (rc == kRcOk && hit.rewritten) searched = hit.matched;
  return rc;
}

namespace {

bool cacheable(const MorphWord& w, const DictRecord& r) {
  return !w.sentenceBegin && !w.alias && r.ops->main;
}

// A saved reply for the word: copied into the reply area (76 when it does
// not fit); false when there is none.
bool fromCache(LX_CB& cb, DictRecord& r, const MorphWord& w, uint8_t token, uint16_t& rc) {
  const uint8_t* saved = nullptr;
  uint16_t length = 0;
  if (!cachedReply(r.morphCache, w.search.codes, w.search.length, saved, length)) return false;
  if (length > cb.lx_reply_size) {
    rc = kRcReplyFull;
    return true;
  }
  std::memcpy(cb.lx_reply_p, saved, length);
  cb.lx_dict_found_in = token;
  cb.lx_reply_used += length;
  rc = kRcOk;
  return true;
}

}  // namespace

uint16_t runMorphRequest(LX_CB& cb, Context& ctx, uint8_t sentenceBegin, MorphReplyWriter write,
                         bool useCache) {
  uint16_t rc = checkMorphRequest(cb);
  if (rc == kRcOk) rc = ctx.ops->morphEngine.bind(cb, ctx);
  if (rc != kRcOk) return rc;
  if (ctx.currentPage && (ctx.currentPage->flags & kPageDoubleByte)) {
    DictRecord* first = morphDict(ctx, cb.lx_dict_tkns[0]);
    return NlpMorphWidePath(cb, ctx, first ? first->language : 0);
  }
  cb.lx_dict_found_in = 0;
  cb.lx_reply_used = 0;
  MorphWord word;
  if ((rc = prepareMorphWord(cb, ctx, sentenceBegin, word)) != kRcOk) return rc;
  bool consulted = false;
  rc = kRcWordNotFound;
  for (int i = 0; i < cb.lx_dict_tkns_ct && (rc == kRcOk || rc == kRcWordNotFound); ++i) {
    uint8_t token = cb.lx_dict_tkns[i];
    DictRecord* r = morphDict(ctx, token);
    if (!r || !searchable(*r)) continue;
    if (r->ops->main) consulted = true;
    bool caching = useCache && cacheable(word, *r);
    if (caching && fromCache(cb, *r, word, token, rc)) return rc;
    MorphHit hit;
    hit.wantVariants = word.sentenceBegin != 0;
    CodedWord searched;
    rc = NlpMorphSearch(ctx, token, *r, word.search, hit, searched);
    if (rc != kRcOk) continue;
    if (cb.lx_dict_found_in == 0) cb.lx_dict_found_in = token;
    if (r->ops->addenda) {
      // User dictionaries with aliases are not loaded by this library yet.
      rc = kRcWordNotFound;
      continue;
    }
    rc = write(cb, ctx, *r, word, searched, hit);
    if (rc == kRcOk && caching)
      if (MorphCache* cache = morphCacheOf(*r))
        saveReply(cache, word.search.codes, word.search.length,
                  static_cast<const uint8_t*>(cb.lx_reply_p), cb.lx_reply_used);
    break;
  }
  // Without a main dictionary the word was never really looked up.
  if (!consulted && rc != kRcTokenNotOpen && rc != kRcTokenCount && rc != kRcBadWord &&
      rc != kRcNoBaseForm)
    return kRcNoMainDict;
  return rc;
}

const uint8_t* outputMapOf(const Context& ctx) {
  return ctx.currentPage && ctx.currentPage->tables ? ctx.currentPage->tables->reverse : nullptr;
}

}  // namespace qvx::lex
