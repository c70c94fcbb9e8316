// The fakes of the engine-services seam: a map-backed dictionary, scripted
// function-17 replies, a verifier over a word set and an element iterator
// over code page 850 (single-byte: every character is one byte).
#include "fakeengine.h"

#include <algorithm>
#include <cstring>

#include "analysis/state.h"
#include "context/context.h"
#include "morph/doublebyte/lookup.h"
#include "qvx/lexkern/cptables.h"

namespace qvx::lex::fake {
namespace {

constexpr uint16_t kOk = 73;
constexpr uint16_t kNotFound = 87;
constexpr uint16_t kReplyFull = 76;
constexpr uint16_t kEnd = 45;
constexpr uint16_t kNoData = 31;
constexpr uint16_t kStepSplit = 0x8001;
constexpr uint16_t kCodePage = 109;
constexpr uint16_t kTokenNotOpen = 11;
constexpr uint16_t kAreaTooSmall = 93;
constexpr uint32_t kHadChar = 1;

FakeEngine engine;

std::string wordOf(const LX_CB& cb, size_t i = 0) {
  if (!cb.lx_elements_p || i >= cb.lx_elements_ct) return {};
  const LX_ELEMENT& e = cb.lx_elements_p[i];
  return e.lx_data_p ? std::string(reinterpret_cast<const char*>(e.lx_data_p), e.lx_data_len) : "";
}

const std::vector<LookupHit>* hitsOf(uint8_t token, const std::string& word) {
  auto d = engine.dictionaries.find(token);
  if (d == engine.dictionaries.end()) return nullptr;
  auto w = d->second.find(word);
  return w == d->second.end() || w->second.empty() ? nullptr : &w->second;
}

uint16_t lookupAllDicts(Context& ctx, const uint8_t* tokens, uint16_t count,
                        const unsigned char* text, LookupList*& list) {
  list = lookupListOf(ctx);
  if (!list || count == 0 || !tokens || !text) return kNotFound;
  std::string word(reinterpret_cast<const char*>(text));
  for (uint16_t i = 0; i < count; ++i) {
    const std::vector<LookupHit>* hits = hitsOf(tokens[i], word);
    if (!hits) continue;
    for (const LookupHit& hit : *hits) {
      if (list->hitCount == kMaxLookupHits) break;
      *list->hits[list->hitCount++] = hit;
    }
    list->dictToken = count == 1 ? tokens[0] : 0;
    return kOk;
  }
  return kNotFound;
}

// Function 24 as the engine answers it: for the request's first word, 73
// found (a user list's entry then written into the reply area, 69 without
// one), 87 none; 12, 13 and 11 for a malformed request.
uint16_t lookupWords(LX_CB& cb, Context&) {
  constexpr uint16_t kTokenCount = 12, kNoElements = 13, kNoReplyArea = 69;
  constexpr size_t kInfoRecord = 32;
  if (cb.lx_dict_tkns_ct == 0 || cb.lx_dict_tkns_ct > LX_MAX_DICT_TKNS) return kTokenCount;
  if (cb.lx_elements_ct == 0 || !cb.lx_elements_p) return kNoElements;
  for (uint16_t i = 0; i < cb.lx_dict_tkns_ct; ++i)
    if (!engine.capabilities.count(cb.lx_dict_tkns[i]) && !engine.dictionaries.count(cb.lx_dict_tkns[i]))
      return kTokenNotOpen;
  std::string word = wordOf(cb);
  for (uint16_t i = 0; i < cb.lx_dict_tkns_ct; ++i) {
    uint8_t token = cb.lx_dict_tkns[i];
    if (!hitsOf(token, word)) continue;
    cb.lx_dict_found_in = static_cast<LX_UCHAR>(i + 1);
    if (!engine.userLists.count(token)) return kOk;
    if (!cb.lx_reply_p) return kNoReplyArea;
    if (cb.lx_reply_size - cb.lx_reply_used < kInfoRecord) return kAreaTooSmall;
    std::memset(static_cast<uint8_t*>(cb.lx_reply_p) + cb.lx_reply_used, 0, kInfoRecord);
    cb.lx_reply_used += kInfoRecord;
    return kOk;
  }
  return kNotFound;
}

uint16_t morphAnalyse(LX_CB& cb, Context&) {
  ++engine.morphCalls;
  if (engine.morphAlwaysFull) return kReplyFull;
  auto found = engine.morphReplies.find(wordOf(cb));
  if (found == engine.morphReplies.end()) return kNotFound;
  const std::vector<uint8_t>& reply = found->second;
  if (!cb.lx_reply_p || reply.size() > cb.lx_reply_size) return kReplyFull;
  std::memcpy(cb.lx_reply_p, reply.data(), reply.size());
  cb.lx_reply_used = static_cast<LX_UINT>(reply.size());
  return kOk;
}

// The sentence-begin search answers from sentenceForms of its one token.
uint16_t sentenceBaseForms(Context&, LX_CB& cb, SentenceForms& out) {
  ++engine.sentenceCalls;
  if (cb.lx_dict_tkns_ct != 1) return kNotFound;
  auto dict = engine.sentenceForms.find(cb.lx_dict_tkns[0]);
  if (dict == engine.sentenceForms.end()) return kNotFound;
  auto found = dict->second.find(wordOf(cb));
  if (found == dict->second.end()) return kNotFound;
  for (const std::string& form : found->second) {
    bool seen = false;
    for (uint8_t i = 0; i < out.count; ++i)
      seen = seen || form == reinterpret_cast<const char*>(out.forms[i]);
    if (seen || out.count >= kMaxSentenceForms || form.size() >= kSentenceFormSize) continue;
    std::memcpy(out.forms[out.count++], form.c_str(), form.size() + 1);
  }
  return kOk;
}

uint16_t phoneticForm(Context&, uint8_t token, const unsigned char* text, uint16_t length,
                      unsigned char* out, size_t size, uint16_t& formLength) {
  formLength = 0;
  auto dict = engine.phonetic.find(token);
  if (dict == engine.phonetic.end() || size == 0) return kNotFound;
  std::string form = dict->second(std::string(reinterpret_cast<const char*>(text), length));
  if (form.empty()) return kNotFound;
  formLength = static_cast<uint16_t>(std::min(form.size(), size - 1));
  std::memcpy(out, form.data(), formLength);
  out[formLength] = 0;
  return kOk;
}

// Function 1 as the engine answers it: 73 for a request that ran, each
// word's own answer (73 found, 87 not) in its element; 86 when neither the
// spelling verification nor the article checker is asked for, 13 without
// elements. A word is found when it is known to every list or held by one
// of the request's dictionaries.
uint16_t verify(LX_CB& cb, Context&) {
  constexpr uint16_t kFault = 86, kNoElements = 13;
  ++engine.verifyCalls;
  if (!cb.lx_spell_ver_f && !cb.lx_art_checker_f) return kFault;
  if (cb.lx_elements_ct == 0 || !cb.lx_elements_p) return kNoElements;
  for (uint16_t i = 0; i < cb.lx_elements_ct; ++i) {
    std::string word = wordOf(cb, i);
    bool known = engine.knownWords.count(word) > 0;
    for (uint16_t t = 0; !known && t < cb.lx_dict_tkns_ct && t < LX_MAX_DICT_TKNS; ++t)
      known = hitsOf(cb.lx_dict_tkns[t], word) != nullptr;
    cb.lx_elements_p[i].lx_rc = known ? kOk : kNotFound;
  }
  return kOk;
}

uint16_t decompose(LX_CB& cb, Context&) {
  constexpr uint16_t kNoParts = 104;
  constexpr uint16_t kAreaFull = 93;
  if (engine.decomposeAlwaysFull) return kAreaFull;
  auto found = engine.decompositions.find(wordOf(cb));
  if (found == engine.decompositions.end()) return kNoParts;
  const std::vector<uint8_t>& reply = found->second;
  if (!cb.lx_reply_p || reply.size() > cb.lx_reply_size) return kAreaFull;
  std::memcpy(cb.lx_reply_p, reply.data(), reply.size());
  return kOk;
}

// A scripted reply for the request's word, copied into its reply area.
uint16_t scripted(const std::map<std::string, std::vector<uint8_t>>& replies, bool alwaysFull,
                  LX_CB& cb) {
  if (alwaysFull) return kReplyFull;
  auto found = replies.find(wordOf(cb));
  if (found == replies.end()) return kNotFound;
  const std::vector<uint8_t>& reply = found->second;
  if (!cb.lx_reply_p || reply.size() > cb.lx_reply_size) return kReplyFull;
  std::memcpy(cb.lx_reply_p, reply.data(), reply.size());
  cb.lx_reply_used = static_cast<LX_UINT>(reply.size());
  return kOk;
}
uint16_t generate(LX_CB& cb, Context&) { return scripted(engine.generated, engine.generateAlwaysFull, cb); }
uint16_t termLookup(LX_CB& cb, Context&) { return scripted(engine.synonyms, engine.synonymsAlwaysFull, cb); }

uint16_t dictInfo(Context&, uint8_t token, uint8_t& state, uint16_t& capabilities) {
  auto found = engine.capabilities.find(token);
  state = found == engine.capabilities.end() ? 0 : 1;
  capabilities = state ? found->second : 0;
  return kOk;
}

// Function 4: the parts joined (or the test's spelling of them), a length
// byte at the reply's second byte and the text after it; 76 when it does
// not fit or the script says so.
uint16_t func4(LX_CB& cb, Context&) {
  constexpr uint16_t kRebuilt = 81;
  engine.func4Sizes.push_back(cb.lx_reply_size);
  size_t call = engine.func4Sizes.size() - 1;
  if (call < engine.func4Script.size()) return engine.func4Script[call];
  std::string joined;
  for (uint16_t i = 0; i < cb.lx_elements_ct; ++i) joined += wordOf(cb, i);
  auto found = engine.rebuilt.find(joined);
  std::string word = found == engine.rebuilt.end() ? joined : found->second;
  if (!cb.lx_reply_p || word.size() > 255 || word.size() + 2 > cb.lx_reply_size) return kReplyFull;
  auto* out = static_cast<uint8_t*>(cb.lx_reply_p);
  out[0] = 0;
  out[1] = static_cast<uint8_t>(word.size());
  std::memcpy(out + 2, word.data(), word.size());
  return kRebuilt;
}

// Every word of the dictionary that begins the text, shortest first.
uint16_t stemLengths(Context&, uint8_t token, const unsigned char* text, size_t length, StemHits& hits) {
  ++engine.stemCalls;
  hits.count = 0;
  if (engine.stemAnswer) return engine.stemAnswer;
  auto d = engine.stems.find(token);
  if (d == engine.stems.end() || !text) return kNotFound;
  std::string from(reinterpret_cast<const char*>(text), length);
  for (const std::string& word : d->second)
    if (hits.count < kMaxStemHits && !word.empty() && word.size() <= length && from.compare(0, word.size(), word) == 0)
      hits.lengths[hits.count++] = static_cast<uint8_t>(word.size());
  std::sort(hits.lengths, hits.lengths + hits.count);
  return hits.count ? kOk : kNotFound;
}

// The iterator: elements, where it reads next, and its current character.
struct Iter {
  const LX_ELEMENT* elements;
  size_t count;
  size_t element;
  size_t offset;
  uint32_t flags;
  uint32_t previous;
  uint32_t current;
  size_t currentElement;
  const unsigned char* addr;
  bool breaker;
};

Iter* iterOf(SeamIter* it) { return reinterpret_cast<Iter*>(it); }
const Iter* iterOf(const SeamIter* it) { return reinterpret_cast<const Iter*>(it); }

SeamIter* iterOpen(Context&, SeamIter* reuse, const LX_ELEMENT* elements, size_t count,
                   IterMode mode) {
  Iter* it = reuse ? iterOf(reuse) : new Iter;
  *it = Iter{elements, count, 0, 0, 0, 0, 0, 0, nullptr, mode == IterMode::Breaker};
  return reinterpret_cast<SeamIter*>(it);
}
void iterClose(SeamIter* it) { delete iterOf(it); }
void iterSave(const SeamIter* s, IterMark& mark) {
  const Iter* it = iterOf(s);
  mark = {static_cast<uint32_t>(it->element), static_cast<uint32_t>(it->offset), it->flags, it->previous};
}
void iterRestore(SeamIter* s, const IterMark& mark) {
  Iter* it = iterOf(s);
  it->element = mark.element;
  it->offset = mark.offset;
  it->flags = mark.flags;
  it->previous = mark.previous;
}

void setCurrent(Iter& it, uint32_t ch, size_t element, const unsigned char* at) {
  it.previous = it.current;
  it.current = ch;
  it.currentElement = element;
  it.addr = at;
}

uint16_t iterNext(SeamIter* s, uint32_t& ch) {
  Iter& it = *iterOf(s);
  ch = 0;
  while (it.element < it.count) {
    const LX_ELEMENT& e = it.elements[it.element];
    if (e.lx_type != 1) {
      setCurrent(it, 0, it.element, nullptr);
      ++it.element;
      it.offset = 0;
      return kOk;
    }
    if (!e.lx_data_p && e.lx_data_len > 0) return kNoData;
    if (it.offset < e.lx_data_len) {
      size_t start = it.offset++;
      setCurrent(it, e.lx_data_p[start], it.element, e.lx_data_p + start);
      ch = it.current;
      bool had = (it.flags & kHadChar) != 0;
      it.flags |= kHadChar;
      return it.breaker && had && start == 0 && it.element > 0 ? kStepSplit : kOk;
    }
    ++it.element;
    it.offset = 0;
  }
  setCurrent(it, 0, it.count, nullptr);
  return kEnd;
}

int iterAtEnd(const SeamIter* s) {
  const Iter& it = *iterOf(s);
  for (size_t e = it.element; e < it.count; ++e)
    if (it.elements[e].lx_type != 1 || (e == it.element ? it.offset : 0) < it.elements[e].lx_data_len)
      return 0;
  return 1;
}
uint32_t iterPrevChar(const SeamIter* s) { return iterOf(s)->previous; }
const unsigned char* iterAddr(const SeamIter* s) { return iterOf(s)->addr; }
uint8_t iterElemType(const SeamIter* s) {
  const Iter& it = *iterOf(s);
  return it.currentElement < it.count ? it.elements[it.currentElement].lx_type : 0;
}
uint32_t iterChar(const SeamIter* s) { return iterElemType(s) == 1 ? iterOf(s)->current : 0; }

uint16_t selectCodePage(Context&, uint16_t codePage) { return codePage == 850 ? kOk : kCodePage; }

// Code page 850's letters, digits and blank; everything else delimits.
const uint8_t* byteClasses(Context&) {
  static const auto table = [] {
    std::vector<uint8_t> t(256, 8);
    for (int c = 'a'; c <= 'z'; ++c) t[c] = 1;
    for (int c = 'A'; c <= 'Z'; ++c) t[c] = 2;
    for (int c = '0'; c <= '9'; ++c) t[c] = 4;
    t[' '] = 9;
    return t;
  }();
  return table.data();
}
uint16_t charClass(Context&, uint32_t) { return 256; }

// Page 850's codes, the page the fake iterator reads, unless the test gave
// its own.
const uint16_t* charCodes(Context&) {
  return engine.codes.size() == 256 ? engine.codes.data() : findBuiltinPage(850)->chars;
}

// The bytes of the fake's page, derived from its codes as a page's are.
const uint8_t* codeBytes(Context& ctx) {
  static CodePageTables tables;
  std::memcpy(tables.chars, charCodes(ctx), sizeof tables.chars);
  deriveReverseTables(tables);
  return tables.reverse;
}

// The fake dictionaries are general ones; any other token is the real
// engine's (an indexed Japanese dictionary activated by the test).
uint16_t jaDictUse(Context& ctx, uint8_t token, JaDictUse& use) {
  if (!engine.dictionaries.count(token)) return realEngineOps().engine.jaDictUse(ctx, token, use);
  use = {JaSearchTime::None, true, engine.dictLanguage};
  return kOk;
}

uint16_t stemLookup(Context&, uint8_t token, const uint8_t* text, size_t length, StemResults& out) {
  out = {};
  for (size_t n = 2; n <= length && out.count < kMaxStems; n += 2)
    if (hitsOf(token, std::string(reinterpret_cast<const char*>(text), n)))
      out.stems[out.count++] = {static_cast<uint8_t>(n), 0, 0};
  return out.count ? kOk : kNotFound;
}

uint16_t lookupDict(Context&, uint8_t token, const uint8_t* word, size_t length, LookupResults& out) {
  out = {};
  const std::vector<LookupHit>* hits = hitsOf(token, std::string(reinterpret_cast<const char*>(word), length));
  if (!hits) return kNotFound;
  for (const LookupHit& hit : *hits)
    if (out.count < kMaxLookupResults) out.records[out.count++] = {hit.category, {}, hit.subCode, hit.wordClass};
  out.dictToken = token;
  return kOk;
}

// The real engine's table with the fakes in place; files and memory stay
// the real ones.
EngineOps makeFakes() {
  EngineOps t = realEngineOps();
  t.userdict.lookupWords = lookupWords;
  t.morph.analyse = morphAnalyse;
  t.morph.generate = generate;
  t.words.verify = verify;
  t.syn.termLookup = termLookup;
  t.words.decompose = decompose;
  t.words.func4 = func4;
  EngineServices& e = t.engine;
  e.lookupAllDicts = lookupAllDicts;
  e.iterOpen = iterOpen;
  e.iterClose = iterClose;
  e.iterSave = iterSave;
  e.iterRestore = iterRestore;
  e.iterNext = iterNext;
  e.iterAtEnd = iterAtEnd;
  e.iterPrevChar = iterPrevChar;
  e.iterAddr = iterAddr;
  e.iterElemType = iterElemType;
  e.iterChar = iterChar;
  e.selectCodePage = selectCodePage;
  e.byteClasses = byteClasses;
  e.charClass = charClass;
  e.charCodes = charCodes;
  e.codeBytes = codeBytes;
  e.dictInfo = dictInfo;
  e.stemLengths = stemLengths;
  e.jaDictUse = jaDictUse;
  e.stemLookup = stemLookup;
  e.lookupDict = lookupDict;
  e.sentenceBaseForms = sentenceBaseForms;
  e.phoneticForm = phoneticForm;
  return t;
}

}  // namespace

FakeEngine& fakeEngine() { return engine; }
void resetFakeEngine() { engine = FakeEngine{}; }

// Made at first use: the real rows it starts from are another library's.
const EngineOps& fakeEngineOps() {
  static const EngineOps fakes = makeFakes();
  return fakes;
}

void useFakes(Context& ctx) { ctx.ops = &fakeEngineOps(); }

}  // namespace qvx::lex::fake
