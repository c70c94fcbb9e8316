// NlpTermLookup: the request checks, the work area, the dictionary loop
// and the end rules of a synonym look-up.
#include <new>

#include "context/context.h"
#include "dict/dict.h"
#include "morph/driver/driver.h"
#include "syn/paths/paths.h"
#include "services/lexalloc.h"
#include "syn/termlookup.h"
#include "syn/widepage/widepage.h"
#include "qvx/lexkern/status.h"
#include "qvx/dict/synsection.h"

namespace qvx::lex {
namespace {

using namespace syn;

constexpr uint16_t kRcNotAvailable = 95;
constexpr uint16_t kRcNoInflection = 128;  // the word's inflection could not be analysed
constexpr uint8_t kNoDictionary = 255;
constexpr uint32_t kFewestEntries = 3;

bool userKind(const DictRecord& r) { return r.ops && r.ops->synonymUser; }
bool synonymLevel(uint8_t level) { return level >= 21 && level <= 23; }
// The inflection analysis answered what the synonyms can follow: found,
// nothing to analyse (65), or its answers 101 and 102.
bool analysisUsable(uint16_t rc) { return rc == kRcOk || rc == kRcNoMainDict || rc == 101 || rc == 102; }
bool inflectsSynonyms(uint16_t language) { return language == 6011 || language == 5991 || language == 5997; }

void deliver(LX_CB& cb, const Reply& reply) {
  cb.lx_reply_used = reply.used;
  cb.lx_delivered_out_units = reply.count;
}

}  // namespace

uint16_t NlpTermLookup(void** workSlot, LX_CB& cb, Context& ctx, uint8_t callerMode, uint8_t sentenceBegin) {
  uint16_t rc = checkMorphRequest(cb);  // the same checks, in the same order
  if (rc != kRcOk) return rc;
  if (!*workSlot && !(*workSlot = lexCalloc(kWorkAreaSize))) return kRcNoMemory;
  WorkArea& wa = *new (*workSlot) WorkArea{};
  cb.lx_reply_used = 0;
  cb.lx_delivered_out_units = 0;
  cb.lx_dict_found_in = kNoDictionary;
  if ((rc = ctx.ops->morphEngine.bind(cb, ctx)) != kRcOk) return rc;
  Lookup l{cb, ctx, wa, Reply{}, CodedWord{}, sentenceBegin};
  l.reply.base = static_cast<uint8_t*>(cb.lx_reply_p);
  l.reply.size = cb.lx_reply_size;
  if ((rc = ctx.ops->morphEngine.code(ctx, cb.lx_elements_p, cb.lx_elements_ct, l.word)) != kRcOk) return rc;
  // Text analysis asks without the inflection analysis. No section carries
  // inflection data, so either caller gets the plain synonyms; the
  // analysis only tells the end rules whether the word could be inflected.
  l.callerMode = callerMode;
  bool found = false;
  uint16_t language = 0;
  for (int i = 0; i < cb.lx_dict_tkns_ct && rc == kRcOk; ++i) {
    uint8_t token = cb.lx_dict_tkns[i];
    DictRecord* r = morphDict(ctx, token);
    if (!r) continue;
    bool user = userKind(*r);
    if (!user && !synonymImage(*r)) continue;
    if (!user) l.hadSection = true;
    // On a double-byte page the word stands as the page's bytes. A double-
    // byte language's dictionary stores its words in the packed-code form, a
    // user dictionary as letter codes of single-byte characters: the word is
    // looked up in the form of the dictionary at hand, and a word that has
    // none passes the dictionary over.
    bool widePage = ctx.currentPage && (ctx.currentPage->flags & kPageDoubleByte);
    l.wide = widePage && (user || doubleByteLanguage(r->language));
    if (l.wide && (user ? wideUserWord(ctx, cb.lx_elements_p[0], l.wideWord)
                        : wideSearchWord(*ctx.currentPage, l.word, l.wideWord)) != kRcOk)
      continue;
    // A user dictionary that holds the word ends the call with its answer.
    if (user) {
      uint16_t urc = userPath(l, *r, token);
      if (urc == kRcWordNotFound) continue;
      return urc;
    }
    MorphHit hit;
    CodedWord searched;
    uint16_t src = NlpMorphSearch(ctx, token, *r, l.wide ? l.wideWord : l.word, hit, searched);
    if (src == kRcWordNotFound) continue;
    if (src != kRcOk) {
      rc = src;
      break;
    }
    found = true;
    cb.lx_dict_found_in = token;
    if (!synonymLevel(r->level)) continue;
    language = r->language;
    l.inflection = analyseInflection(l, token, *r);
    rc = mainPath(l, *r, hit);
  }
  // A full reply is answered as such, with what it holds, so the caller
  // can grow its area and ask again.
  if (rc != kRcOk) {
    deliver(cb, l.reply);
    return rc;
  }
  if (!l.hadSection) {
    rc = kRcNoMainDict;
  } else if (l.reply.count < kFewestEntries) {
    return found ? kRcNoBaseForm : kRcWordNotFound;
  } else if (cb.lx_syn_inflect_f == 1 && !inflectsSynonyms(language)) {
    rc = kRcNotAvailable;
  }
  if ((rc == kRcOk || rc == kRcNotAvailable) && !analysisUsable(l.inflection)) rc = kRcNoInflection;
  deliver(cb, l.reply);
  return rc;
}

uint16_t termLookupEntry(LX_CB& cb, Context& ctx) {
  return NlpTermLookup(&ctx.termWork, cb, ctx, kSynFromEntry, cb.lx_sent_begin_f);
}

}  // namespace qvx::lex
