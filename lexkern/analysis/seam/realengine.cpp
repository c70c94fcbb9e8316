// The real engine's rows of what text analysis asks of it: the look-ups,
// the text iterator, the code pages and the file and memory services.
#include <algorithm>
#include <cstring>

#include "analysis/state.h"
#include "context/context.h"
#include "dict/dict.h"
#include "dict/user/wordlist.h"
#include "context/engineservices.h"
#include "japanese.h"
#include "wordsearch.h"
#include "context/rows.h"
#include "morph/doublebyte/hostword.h"
#include "morph/doublebyte/lookup.h"
#include "qvx/lexkern/fileserv.h"
#include "qvx/lexkern/status.h"
#include "text/codepage.h"
#include "text/dbcspages.h"
#include "text/textiter.h"

namespace qvx::lex {
namespace {

constexpr uint16_t kNotFound = 87;
constexpr size_t kMaxLookupText = 255;

TextIter* iterOf(SeamIter* it) { return reinterpret_cast<TextIter*>(it); }
const TextIter* iterOf(const SeamIter* it) { return reinterpret_cast<const TextIter*>(it); }

// The engine's look-up (the text as packed 4-bit codes) into the
// context's list.
uint16_t lookupAllDicts(Context& ctx, const uint8_t* tokens, uint16_t count,
                        const unsigned char* text, LookupList*& list) {
  list = lookupListOf(ctx);
  if (!list) return kRcNoMemory;
  size_t length = text ? strnlen(reinterpret_cast<const char*>(text), kMaxLookupText + 1) : 0;
  if (length > kMaxLookupText) return kNotFound;
  LookupResults found;
  uint16_t rc = NlpLookupAllDicts(ctx, tokens, count, text, length, found);
  for (uint16_t i = 0; i < found.count && list->hitCount < kMaxLookupHits; ++i) {
    const LookupRecord& rec = found.records[i];
    LookupHit& hit = *list->hits[list->hitCount++];
    hit.category = rec.posId;
    std::memcpy(hit.tag, rec.tag, sizeof hit.tag - 1);
    hit.tag[sizeof hit.tag - 1] = '\0';
    hit.subCode = rec.entry;
    hit.wordClass = rec.wordClass;
  }
  list->dictToken = found.dictToken;
  return rc;
}

// The slot's activation and the dictionary's content byte, which names what
// the dictionary holds.
uint16_t dictInfo(Context& ctx, uint8_t token, uint8_t& state, uint16_t& capabilities) {
  state = 0;
  capabilities = 0;
  if (token == 0 || token > kDictSlots) return kRcTokenNotOpen;
  const DictSlot& slot = ctx.dicts[token - 1];
  state = slot.active ? 1 : 0;
  if (slot.active && slot.dictionary)
    capabilities = static_cast<const DictRecord*>(slot.dictionary)->content;
  return kRcOk;
}

const uint8_t* byteClasses(Context& ctx) {
  return ctx.currentPage && ctx.currentPage->tables ? ctx.currentPage->tables->delim
                                                    : kDefaultClassTable;
}

// Without a selected page, the page the engine starts with.
const uint16_t* charCodes(Context& ctx) { return currentPageChars(ctx); }

// Without a selected page's tables no value has a byte.
const uint8_t* codeBytes(Context& ctx) {
  static constexpr uint8_t kNone[256] = {};
  return ctx.currentPage && ctx.currentPage->tables ? ctx.currentPage->tables->reverse : kNone;
}

// The class routine of the current page; pages without one classify nothing.
uint16_t charClass(Context& ctx, uint32_t ch) {
  return ctx.currentPage && ctx.currentPage->dbcs ? NlpDbcsClass(*ctx.currentPage->dbcs, ch) : kDbcsNone;
}

uint16_t charPunct(Context& ctx, uint32_t ch) {
  return ctx.currentPage && ctx.currentPage->dbcs ? NlpDbcsPunct(*ctx.currentPage->dbcs, ch) : kDbcsNone;
}

const uint8_t* delimTable(Context& ctx) { return ctx.classTable ? ctx.classTable : kDefaultClassTable; }

int iterSet(Context& ctx) { return ctx.iter ? ctx.iter->set : 0; }
uint32_t iterShiftMode(Context& ctx) { return ctx.iter ? ctx.iter->shiftMode : 0; }

SeamIter* iterOpen(Context& ctx, SeamIter* reuse, const LX_ELEMENT* elements, size_t count,
                   IterMode mode) {
  uint32_t flags = iterShiftMode(ctx) ? kIterMixed : 0;
  if (mode == IterMode::Breaker) flags |= kIterBreakerSteps;
  // The tokenizer's caller says by the first element that its text begins
  // inside a shift-out run (it was cut after a shift-out byte).
  if (mode == IterMode::Breaker && (flags & kIterMixed) && count > 0 && elements &&
      (elements[0].lx_input_f & 1))
    flags |= kIterShiftOut;
  TextIter* it = kIterSet2.open(iterOf(reuse), elements, count, byteClasses(ctx), flags);
  // The engine's open also enters the run when the text's first byte is a
  // shift-out; the breaker reads that byte itself (a shift piece of its
  // own), so for it only the caller's mark starts the text inside the run.
  if (it && mode == IterMode::Breaker && !(flags & kIterShiftOut)) it->flags &= ~kIterShiftOut;
  return reinterpret_cast<SeamIter*>(it);
}
void iterClose(SeamIter* it) { closeTextIter(iterOf(it)); }
void iterSave(const SeamIter* it, IterMark& mark) {
  IterPosition pos;
  kIterSet2.save(*iterOf(it), pos);
  mark = {pos.element, pos.offset, pos.flags, pos.previous};
}
void iterRestore(SeamIter* it, const IterMark& mark) {
  kIterSet2.restore(*iterOf(it), IterPosition{mark.element, mark.offset, mark.flags, mark.previous});
}
uint16_t iterNext(SeamIter* it, uint32_t& ch) { return kIterSet2.next(*iterOf(it), ch); }
int iterAtEnd(const SeamIter* it) { return kIterSet2.atEnd(*iterOf(it)); }
uint32_t iterPrevChar(const SeamIter* it) { return kIterSet2.previous(*iterOf(it)); }
const unsigned char* iterAddr(const SeamIter* it) { return kIterSet2.position(*iterOf(it)); }
uint8_t iterElemType(const SeamIter* it) { return kIterSet2.elementType(*iterOf(it)); }
uint32_t iterChar(const SeamIter* it) { return kIterSet2.current(*iterOf(it)); }

uint16_t selectCodePage(Context& ctx, uint16_t codePage) {
  return NlpSelectCodePage(ctx.handle, codePage);
}

void* alloc(Context& ctx, const char* name, size_t size, uint16_t* rc) {
  return NlpAlloc(&ctx, name, size, rc);
}

// The engine's stem look-up finds every length at once; each length once.
uint16_t stemLengths(Context& ctx, uint8_t token, const unsigned char* text, size_t length,
                     StemHits& hits) {
  hits.count = 0;
  StemResults found;
  uint16_t rc = NlpStemLookup(ctx, token, text, length, found);
  for (uint16_t i = 0; rc == kRcOk && i < found.count && hits.count < kMaxStemHits; ++i) {
    uint8_t n = found.stems[i].length;
    if (std::find(hits.lengths, hits.lengths + hits.count, n) == hits.lengths + hits.count)
      hits.lengths[hits.count++] = n;
  }
  return rc;
}

uint16_t hostToPc(Context& ctx, unsigned char* text) {
  const CodePageSlot* page = ctx.currentPage;
  if (!page || !page->dbcs || !(page->flags & kPageHost)) return kRcOk;
  return NlpHostToPc(*page->dbcs, text);
}

uint8_t hostByteToPc(Context& ctx, uint8_t byte) {
  const CodePageSlot* page = ctx.currentPage;
  if (!page || !page->dbcs || !(page->flags & kPageHost)) return byte;
  return NlpHostByteToPc(*page->dbcs, byte);
}

}  // namespace

constinit const EngineServices kEngineServices = {
    .lookupAllDicts = lookupAllDicts,
    .iterOpen = iterOpen,
    .iterClose = iterClose,
    .iterSave = iterSave,
    .iterRestore = iterRestore,
    .iterNext = iterNext,
    .iterAtEnd = iterAtEnd,
    .iterPrevChar = iterPrevChar,
    .iterAddr = iterAddr,
    .iterElemType = iterElemType,
    .iterChar = iterChar,
    .iterSet = iterSet,
    .iterShiftMode = iterShiftMode,
    .selectCodePage = selectCodePage,
    .byteClasses = byteClasses,
    .charClass = charClass,
    .charPunct = charPunct,
    .delimTable = delimTable,
    .setDelimTable = NlpSetClassTable,
    .fileOpen = NlpFileOpen,
    .fileRead = NlpFileRead,
    .fileSeek = NlpFileSeek,
    .fileClose = NlpFileClose,
    .alloc = alloc,
    .free = NlpFreeBlock,
    .charCodes = charCodes,
    .codeBytes = codeBytes,
    .dictInfo = dictInfo,
    .stemLengths = stemLengths,
    .hostToPc = hostToPc,
    .codePage = seam::codePage,
    .jaDictUse = seam::jaDictUse,
    .jaTables = seam::jaTables,
    .jaLookup = seam::jaLookup,
    .stemLookup = NlpStemLookup,
    .lookupDict = NlpLookupDict,
    .sentenceBaseForms = seam::sentenceBaseForms,
    .phoneticForm = seam::phoneticForm,
    .hostByteToPc = hostByteToPc,
};

}  // namespace qvx::lex
