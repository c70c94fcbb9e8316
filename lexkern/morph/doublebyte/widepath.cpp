// Function 17 on a double-byte page: the longest run of continuing elements
// that a dictionary knows, its categories from the segmenters' look-up, in
// the base-form reply's layout.
#include <cstring>

#include "context/context.h"
#include "dict/dict.h"
#include "dict/wordcache.h"
#include "morph/driver/driver.h"
#include "hostword.h"
#include "koreanpath.h"
#include "lookup.h"
#include "qvx/lexkern/status.h"
#include "text/codepage.h"
#include "widepath.h"

namespace qvx::lex {
namespace {

namespace widepath { constexpr uint8_t kContinues = 128, kJoinsPlain = 8; }
constexpr uint16_t kFoundPartly = 75;
namespace widepath { constexpr uint8_t kShiftOut = 14, kShiftIn = 15; }
constexpr size_t kResultHead = 13;
namespace widepath { constexpr uint16_t kKorean = 11438; }

// A form as the reply shows it: its length byte and bytes, double-byte text
// between shift codes.
uint16_t putForm(ReplyCursor& c, const uint8_t* bytes, size_t n, bool shifted) {
  size_t total = n + (shifted ? 2 : 0);
  if (total > 255 || total + 1 > c.remaining) return kRcWriterFull;
  putReplyByte(c, static_cast<uint8_t>(total));
  if (shifted) putReplyByte(c, widepath::kShiftOut);
  putReplyBytes(c, bytes, n);
  if (shifted) putReplyByte(c, widepath::kShiftIn);
  return kRcOk;
}

// A double-byte word as the reply shows it: its bytes, between shift codes
// on a host page unless the caller's text brought its own.
uint16_t putWideWord(ReplyCursor& c, const uint8_t* bytes, size_t n, uint32_t pageFlags) {
  bool shifts = (pageFlags & kPageShiftCodes) != 0 && !std::memchr(bytes, widepath::kShiftOut, n);
  return putForm(c, bytes, n, shifts);
}

bool cachedKind(const DictRecord& r) { return !r.ops || r.ops->cached; }

// A saved reply of a listed dictionary: true with rc (73, or 76 when it
// does not fit the reply area).
bool fromCaches(LX_CB& cb, Context& ctx, const CodedWord& w, uint16_t& rc) {
  for (int i = 0; i < cb.lx_dict_tkns_ct; ++i) {
    DictRecord* r = morphDict(ctx, cb.lx_dict_tkns[i]);
    if (!r || !searchable(*r) || !cachedKind(*r)) continue;
    const uint8_t* saved = nullptr;
    uint16_t length = 0;
    if (!cachedReply(r->morphCache, w.codes, w.length, saved, length)) continue;
    if (length > cb.lx_reply_size) {
      rc = kRcReplyFull;
      return true;
    }
    std::memcpy(cb.lx_reply_p, saved, length);
    cb.lx_reply_used = length;
    cb.lx_dict_found_in = cb.lx_dict_tkns[i];
    rc = kRcOk;
    return true;
  }
  return false;
}

// The reply: the word, the result count, per result its head, one form
// and no descriptors.
uint16_t writeResults(LX_CB& cb, const Context& ctx, const CodedWord& w, const WideAnswer& found) {
  ReplyCursor c{static_cast<uint8_t*>(cb.lx_reply_p), cb.lx_reply_size, &cb.lx_reply_used};
  uint32_t flags = ctx.currentPage ? ctx.currentPage->flags : 0;
  uint16_t rc = putWideWord(c, w.codes, w.length, flags);
  if (rc == kRcOk) rc = putReplyByte(c, static_cast<uint8_t>(found.count)) == kRcOk ? kRcOk : kRcWriterFull;
  for (uint16_t i = 0; rc == kRcOk && i < found.count; ++i) {
    const WideRow& row = found.rows[i];
    uint8_t head[kResultHead] = {};
    std::memcpy(head, row.tag, sizeof row.tag);
    head[7] = row.type;
    head[8] = static_cast<uint8_t>(row.first), head[9] = static_cast<uint8_t>(row.first >> 8);
    head[10] = static_cast<uint8_t>(row.second), head[11] = static_cast<uint8_t>(row.second >> 8);
    head[12] = 1;
    if (putReplyBytes(c, head, sizeof head) != kRcOk) rc = kRcWriterFull;
    else if ((rc = row.formLength ? putForm(c, row.form, row.formLength, row.shifted)
                                  : putWideWord(c, w.codes, w.length, flags)) == kRcOk)
      rc = putReplyByte(c, 0) == kRcOk ? kRcOk : kRcWriterFull;
  }
  return rc;
}

// The segmenters' look-up's records as rows whose form is the input word.
void fromLookup(const LookupResults& found, WideAnswer& out) {
  out.dictToken = found.dictToken;
  for (uint16_t i = 0; i < found.count && out.count < kMaxWideRows; ++i) {
    const LookupRecord& rec = found.records[i];
    WideRow& row = out.rows[out.count++];
    row = {};
    std::memcpy(row.tag, rec.tag, strnlen(rec.tag, sizeof row.tag));
    row.type = rec.wordClass;
    row.first = rec.posId;
    row.second = rec.entry;
  }
}

// The categories of the coded word by the first listed dictionary's
// language: 73 (or 75 from the Korean analyser) with results, 87, 65, or
// another code.
uint16_t lookUp(LX_CB& cb, Context& ctx, const CodedWord& w, uint16_t language, WideAnswer& out) {
  out = {};
  switch (language) {
    case widepath::kKorean: return NlpMorphKorean(cb, ctx, w, out);
    case 4030: case 4029: case 10564: {
      uint8_t token = cb.lx_dict_tkns[cb.lx_dict_tkns_ct - 1];
      LookupResults found;
      uint16_t rc = NlpLookupDict(ctx, token, w.codes, w.length, found);
      found.dictToken = token;
      fromLookup(found, out);
      return rc;
    }
    default: return kRcNoMainDict;
  }
}

bool lookedUpLanguage(uint16_t language) { return language == 4030 || language == 4029 || language == 10564; }

// A host page's word of a looked-up language takes its PC partner page's
// road: looked up in the partner's bytes, shown and cached in its own
// between shift codes. (The Korean analyser reads host text itself.)
bool hostRoad(const Context& ctx, uint16_t language) {
  const CodePageSlot* page = ctx.currentPage;
  return page && (page->flags & kPageShiftCodes) && page->dbcs && lookedUpLanguage(language);
}

uint16_t answerWord(LX_CB& cb, Context& ctx, const CodedWord& coded, uint16_t language) {
  CodedWord w = coded, search = coded;
  if (hostRoad(ctx, language))
    if (uint16_t rc = NlpHostWideWord(*ctx.currentPage->dbcs, coded, w, search); rc != kRcOk) return rc;
  uint16_t rc = kRcWordNotFound;
  if (fromCaches(cb, ctx, w, rc)) return rc;
  WideAnswer found;
  rc = lookUp(cb, ctx, search, language, found);
  if (rc != kRcOk && rc != kFoundPartly) return rc;
  uint16_t answer = rc;
  cb.lx_reply_used = 0;
  cb.lx_dict_found_in = static_cast<LX_UCHAR>(found.dictToken);
  if ((rc = writeResults(cb, ctx, w, found)) != kRcOk) return rc;
  // A leading run's answer is the analyser's guess of the moment: not kept.
  DictRecord* r = answer == kRcOk ? morphDict(ctx, static_cast<uint8_t>(found.dictToken)) : nullptr;
  if (r && r->ops->main && searchable(*r))
    if (MorphCache* cache = morphCacheOf(*r))
      saveReply(cache, w.codes, w.length, static_cast<const uint8_t*>(cb.lx_reply_p), cb.lx_reply_used);
  return answer;
}

}  // namespace

uint16_t NlpMorphWidePath(LX_CB& cb, Context& ctx, uint16_t language) {
  LX_ELEMENT* elements = cb.lx_elements_p;
  size_t n = 0;
  while (n + 1 < cb.lx_elements_ct && (elements[n].lx_input_f & (widepath::kContinues | widepath::kJoinsPlain))) ++n;
  cb.lx_dict_found_in = 0;
  cb.lx_reply_used = 0;
  uint16_t rc = kRcWordNotFound;
  size_t k = n;
  for (;; --k) {
    elements[k].lx_input_f &= static_cast<uint8_t>(~(widepath::kContinues | widepath::kJoinsPlain));
    CodedWord w;
    rc = ctx.ops->morphEngine.code(ctx, elements, static_cast<uint16_t>(k + 1), w);
    if (rc == kRcOk) rc = answerWord(cb, ctx, w, language);
    elements[k].lx_rc = rc;
    if (rc != kRcWordNotFound || k == 0) break;
  }
  for (size_t i = 0; i <= k; ++i) elements[i].lx_rc = rc;
  for (size_t i = 0; i < n; ++i) elements[i].lx_input_f |= widepath::kContinues | widepath::kJoinsPlain;
  return rc;
}

}  // namespace qvx::lex
