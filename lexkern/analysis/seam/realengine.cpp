// The real engine behind the seam: the services tables of the request
// entry, the text iterator, the code pages and the file and memory services.
#include <cstring>

#include "analysis/state.h"
#include "context/context.h"
#include "engineservices.h"
#include "entry/services.h"
#include "qvx/lexkern/fileserv.h"
#include "qvx/lexkern/status.h"
#include "text/codepage.h"
#include "text/dbcspages.h"
#include "text/textiter.h"

namespace qvx::lex {
namespace {

constexpr uint16_t kMorphFunction = 17;
constexpr uint16_t kNotFound = 87;
constexpr uint16_t kNoWord = 62;
constexpr uint16_t kNoDictionary = 65;
constexpr size_t kLookupReply = 4096;
constexpr size_t kReadingHead = 13;
constexpr size_t kTagBytes = 7;
constexpr uint16_t kNoClass = 255;
constexpr size_t kMaxLookupText = 255;

TextIter* iterOf(SeamIter* it) { return reinterpret_cast<TextIter*>(it); }
const TextIter* iterOf(const SeamIter* it) { return reinterpret_cast<const TextIter*>(it); }

// The word class from the tag's last letter (the tag is EBCDIC, padded with
// blanks or NULs): P 0, V 1, N 2, J 3, A 4, R 5, I 6, C 7, else none.
uint8_t classOfTag(const char* tag) {
  static const uint8_t kLetters[] = {0xD7, 0xE5, 0xD5, 0xD1, 0xC1, 0xD9, 0xC9, 0xC3};
  constexpr uint8_t kEbcdicBlank = 0x40;
  size_t n = strnlen(tag, kTagBytes);
  while (n > 0 && static_cast<uint8_t>(tag[n - 1]) == kEbcdicBlank) --n;
  if (n == 0) return kNoClass;
  for (uint8_t i = 0; i < sizeof kLetters; ++i)
    if (static_cast<uint8_t>(tag[n - 1]) == kLetters[i]) return i;
  return kNoClass;
}

uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Reads the readings of a function-17 reply into the look-up list; the reply
// is bounded by `used`, so a short one gives fewer hits, never a wild read.
void readHits(const uint8_t* reply, size_t used, LookupList& list) {
  size_t at = 0;
  if (at >= used) return;
  at += 1 + reply[at];
  if (at >= used) return;
  uint8_t readings = reply[at++];
  for (uint8_t r = 0; r < readings && list.hitCount < kMaxLookupHits; ++r) {
    if (at + kReadingHead > used) return;
    const uint8_t* head = reply + at;
    LookupHit& hit = *list.hits[list.hitCount++];
    std::memcpy(hit.tag, head, kTagBytes);
    hit.tag[kTagBytes] = '\0';
    hit.category = get16(head + 8);
    hit.subCode = get16(head + 10);
    hit.wordClass = classOfTag(hit.tag);
    at += kReadingHead;
    for (uint8_t f = 0; f < head[12] && at < used; ++f) at += 1 + reply[at];
    if (at >= used) return;
    at += 1 + 4 * static_cast<size_t>(reply[at]);
  }
}

// One dictionary through function 17 on a request block of its own.
uint16_t lookupOne(Context& ctx, uint8_t token, const unsigned char* text, size_t length,
                   LookupList& list) {
  uint8_t reply[kLookupReply];
  LX_ELEMENT element{};
  element.lx_data_p = const_cast<unsigned char*>(text);
  element.lx_data_len = static_cast<LX_USHORT>(length);
  element.lx_type = 1;
  LX_CB cb;
  std::memset(&cb, 0, sizeof cb);
  cb.lx_func_code = kMorphFunction;
  cb.lx_serv_area_p = ctx.handle;
  cb.lx_elt_format = 1;
  cb.lx_elements_p = &element;
  cb.lx_elements_ct = 1;
  cb.lx_dict_tkns[0] = token;
  cb.lx_dict_tkns_ct = 1;
  cb.lx_reply_p = reply;
  cb.lx_reply_size = sizeof reply;
  cb.lx_num_cpg = ctx.currentPage ? static_cast<LX_USHORT>(ctx.currentPage->number) : 0;
  uint16_t rc = morphServices().analyse(cb, ctx);
  if (rc == kRcOk) readHits(reply, cb.lx_reply_used, list);
  return rc;
}

uint16_t lookupAllDicts(Context& ctx, const uint8_t* tokens, uint16_t count,
                        const unsigned char* text, LookupList*& list) {
  list = lookupListOf(ctx);
  if (!list) return kRcNoMemory;
  if (count == 0 || !tokens || !text) return kNotFound;
  size_t length = strnlen(reinterpret_cast<const char*>(text), kMaxLookupText + 1);
  if (length == 0 || length > kMaxLookupText) return kNotFound;
  for (uint16_t i = 0; i < count; ++i) {
    uint16_t rc = lookupOne(ctx, tokens[i], text, length, *list);
    if (rc == kRcOk && list->hitCount == 0) rc = kNotFound;
    if (rc == kNoWord || rc == kNoDictionary || rc == kNotFound) continue;
    if (rc == kRcOk) list->dictToken = count == 1 ? tokens[0] : 0;
    return rc;
  }
  return kNotFound;
}

uint16_t lookupWords(Context& ctx, LX_CB& cb) { return dictServices().lookupWords(cb, ctx); }
uint16_t morphAnalyse(Context& ctx, LX_CB& cb) { return morphServices().analyse(cb, ctx); }
uint16_t verify(Context& ctx, LX_CB& cb) { return wordServices().verify(cb, ctx); }
uint16_t termLookup(Context& ctx, LX_CB& cb) { return wordServices().termLookup(cb, ctx); }
uint16_t decompose(Context& ctx, LX_CB& cb) { return wordServices().decompose(cb, ctx); }

const uint8_t* byteClasses(Context& ctx) {
  return ctx.currentPage && ctx.currentPage->tables ? ctx.currentPage->tables->delim
                                                    : kDefaultClassTable;
}

// The class routine of the current page; pages without one classify nothing.
uint16_t charClass(Context& ctx, uint32_t ch) {
  return ctx.currentPage && ctx.currentPage->dbcs ? NlpDbcsClass(*ctx.currentPage->dbcs, ch) : kDbcsNone;
}

SeamIter* iterOpen(Context& ctx, SeamIter* reuse, const LX_ELEMENT* elements, size_t count,
                   IterMode mode) {
  uint32_t flags = ctx.iter && ctx.iter->shiftMode ? kIterMixed : 0;
  if (mode == IterMode::Breaker) flags |= kIterBreakerSteps;
  return reinterpret_cast<SeamIter*>(
      kIterSet2.open(iterOf(reuse), elements, count, byteClasses(ctx), flags));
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

constexpr EngineServices kRealEngine = {
    .lookupAllDicts = lookupAllDicts,
    .lookupWords = lookupWords,
    .morphAnalyse = morphAnalyse,
    .verify = verify,
    .termLookup = termLookup,
    .decompose = decompose,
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
    .selectCodePage = selectCodePage,
    .byteClasses = byteClasses,
    .charClass = charClass,
    .fileOpen = NlpFileOpen,
    .fileRead = NlpFileRead,
    .fileSeek = NlpFileSeek,
    .fileClose = NlpFileClose,
    .alloc = alloc,
    .free = NlpFreeBlock,
};

}  // namespace

const EngineServices& realEngineServices() { return kRealEngine; }

}  // namespace qvx::lex
