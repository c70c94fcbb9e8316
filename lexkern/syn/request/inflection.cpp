// The inflection analysis of a look-up's word: the morphology's analysis of
// the word in the dictionary that delivers its synonyms, whose answer the
// end rules read.
#include <vector>

#include "dict/dict.h"
#include "syn/paths/paths.h"
#include "services/lexalloc.h"
#include "syn/termlookup.h"

namespace qvx::lex::syn {
namespace {

constexpr uint16_t kFunctionAnalyse = 17;
constexpr uint32_t kAnalysisSize = 2048;

}  // namespace

uint16_t analyseInflection(Lookup& l, uint8_t token, const DictRecord& r) {
  if (l.callerMode != kSynFromEntry || !(r.flags & kFlagMorphology)) return kRcNoMainDict;
  uint8_t* buffer = static_cast<uint8_t*>(lexCalloc(kAnalysisSize));
  if (!buffer) return kRcNoMemory;
  // On a double-byte page the analysis marks the elements it tries; the
  // caller's own stay as they were.
  std::vector<LX_ELEMENT> elements(l.cb.lx_elements_p, l.cb.lx_elements_p + l.cb.lx_elements_ct);
  LX_CB sub = l.cb;
  sub.lx_elements_p = elements.data();
  sub.lx_func_code = kFunctionAnalyse;
  sub.lx_dict_tkns_ct = 1;
  sub.lx_dict_tkns[0] = token;
  sub.lx_reply_p = buffer;
  sub.lx_reply_size = kAnalysisSize;
  sub.lx_reply_used = 0;
  uint16_t rc = NlpMorphAnalyse(sub, l.ctx, l.sentenceBegin);
  lexFree(buffer);
  return rc;
}

}  // namespace qvx::lex::syn
