// The request check of functions 768 and 769 (first call and continuation)
// and the capabilities of the request's dictionaries.
#include <algorithm>
#include <cstring>

#include "analysis.h"
#include "analysis/state.h"
#include "context/context.h"
#include "qvx/lexkern/status.h"

namespace qvx::lex::pipe {
namespace {

// Decides whether an analysis request may run and gathers what its dictionaries can do. A first
// call has its option values checked and, once accepted, its function code, flags and token lists
// kept in the analysis context; a continuation is held against that kept state and changes nothing
// in it. The capability pass is separate and fills ac.caps from the request's dictionary list.
// Checks stop at the first failure, so their order decides which code a request with several
// mistakes gets.
constexpr uint16_t kNoElementList = 44;
constexpr uint16_t kBadFormat = 14;
constexpr uint16_t kBadSynonym = 32;
constexpr uint16_t kBadWordForms = 34;
constexpr uint16_t kBadBaseForms = 38;
constexpr uint16_t kBadPos = 26;
constexpr uint16_t kBadWordMod = 36;
constexpr uint16_t kBadStopWords = 30;
constexpr uint16_t kBadDecompose = 33;
constexpr uint16_t kBadSentence = 29;
constexpr uint16_t kChanged = 41;
// Function 17 takes at most 19 dictionary tokens.
constexpr uint16_t kMaxMorphTokens = 19;

// Bits of the capability word that dictInfo fills in; they combine, so 36 (32 + 4) means base
// forms and synonyms.
constexpr uint8_t kCapBaseForms = 32;
constexpr uint8_t kCapSynonyms = 4;
constexpr uint8_t kCapDecomposition = 16;
constexpr uint8_t kCapPhonetic = 8;

bool notBool(uint8_t flag) { return flag > 1; }

// Options the function does not use are stored as 0, so a stray value in one of them cannot make a
// continuation look changed: lx_sentence_f = 7 under kAnalyseForms passes checkFirst and is kept
// as 0.
Flags flagsOf(const LX_CB& cb) {
  bool forms = cb.lx_func_code == kAnalyseForms;
  return Flags{cb.lx_pos_f,
               cb.lx_stopw_f,
               cb.lx_word_mod_f,
               cb.lx_wordde_f,
               cb.lx_wordre_f,
               static_cast<uint8_t>(forms ? cb.lx_wordex_f : 0),
               static_cast<uint8_t>(forms ? cb.lx_synonym_f : 0),
               static_cast<uint8_t>(forms ? 0 : cb.lx_sentence_f),
               cb.lx_sent_begin_f,
               cb.lx_phonetic_f};
}

uint16_t checkFirst(const LX_CB& cb) {
  bool forms = cb.lx_func_code == kAnalyseForms;
  if (cb.lx_elt_format != 0) return kBadFormat;
  if (forms && notBool(cb.lx_synonym_f)) return kBadSynonym;
  if (forms && notBool(cb.lx_wordex_f)) return kBadWordForms;
  if (notBool(cb.lx_wordre_f)) return kBadBaseForms;
  if (cb.lx_pos_f > 5) return kBadPos;
  if (notBool(cb.lx_word_mod_f)) return kBadWordMod;
  if (notBool(cb.lx_stopw_f)) return kBadStopWords;
  if (notBool(cb.lx_wordde_f)) return kBadDecompose;
  if (!forms && notBool(cb.lx_sentence_f)) return kBadSentence;
  return kOk;
}

// Every remembered token is still in the new list, and the counts agree.
bool sameTokens(const uint8_t* kept, uint16_t keptCount, const uint8_t* now, uint16_t nowCount) {
  // Order does not matter: kept 3, 5 matches new 5, 3, but 3, 5 against 3, 7 fails at 5.
  if (keptCount != nowCount) return false;
  uint16_t n = std::min<uint16_t>(keptCount, LX_MAX_DICT_TKNS);
  for (uint16_t i = 0; i < n; ++i)
    if (std::find(now, now + n, kept[i]) == now + n) return false;
  return true;
}

uint16_t checkContinuation(const LX_CB& cb, const AnalysisContext* ac) {
  if (cb.lx_elt_format != 0) return kRcOtherContinuedFormat;
  // NlpAnalyseText creates a context only for request type 0, so a continuation with no analysis
  // begun arrives here with null.
  if (!ac) return kRcNoContext;
  Flags now = flagsOf(cb);
  // Compared as raw bytes, so Flags has to stay free of padding, whose content need not be equal.
  if (std::memcmp(&now, &ac->flags, sizeof now) != 0) return kChanged;
  if (!sameTokens(ac->dictTokens, ac->dictCount, cb.lx_dict_tkns, cb.lx_dict_tkns_ct) ||
      !sameTokens(ac->stopTokens, ac->stopCount, cb.lx_stopw_tkns, cb.lx_stopw_tkns_ct))
    return kChanged;
  return kOk;
}

void rememberTokens(uint8_t* kept, uint16_t& keptCount, const uint8_t* now, uint16_t count) {
  keptCount = count;
  // Cleared first, or a shorter list would leave tokens of a longer earlier one behind it.
  std::memset(kept, 0, LX_MAX_DICT_TKNS);
  std::memcpy(kept, now, std::min<uint16_t>(count, LX_MAX_DICT_TKNS));
}

}  // namespace

uint16_t NlpCheckAnalysisRequest(const LX_CB& cb, AnalysisContext* ac, bool remember) {
  if (!cb.lx_elements_p) return kNoElementList;
  if (cb.lx_elements_ct == 0) return kRcNoElements;
  if (!cb.lx_reply_p || cb.lx_reply_size == 0) return kRcNoReplyArea;
  if (cb.lx_rqst_type == 1) return checkContinuation(cb, ac);
  if (cb.lx_rqst_type != 0) return kRcNoContinuation;
  // This bound must come before rememberTokens, which stores the count as given but copies no more
  // than the array holds.
  if (cb.lx_dict_tkns_ct > LX_MAX_DICT_TKNS || cb.lx_stopw_tkns_ct > LX_MAX_DICT_TKNS)
    return kRcTokenCount;
  uint16_t rc = checkFirst(cb);
  // A refused first call leaves what a running analysis remembered alone.
  if (rc == kOk && remember && ac) {
    ac->function = cb.lx_func_code;
    ac->flags = flagsOf(cb);
    rememberTokens(ac->dictTokens, ac->dictCount, cb.lx_dict_tkns, cb.lx_dict_tkns_ct);
    rememberTokens(ac->stopTokens, ac->stopCount, cb.lx_stopw_tkns, cb.lx_stopw_tkns_ct);
  }
  return rc;
}

uint16_t NlpDictCapabilities(const LX_CB& cb, AnalysisContext& ac) {
  ac.caps = {};
  // Function 17 refuses more than 19 tokens; refuse them here rather than
  // fail every word later.
  if (cb.lx_dict_tkns_ct > kMaxMorphTokens) return kRcTokenCount;
  Context& ctx = *ac.context;
  const EngineServices& engine = ctx.ops->engine;
  for (uint16_t i = 0; i < cb.lx_dict_tkns_ct; ++i) {
    uint8_t token = cb.lx_dict_tkns[i];
    uint8_t state = 0;
    uint16_t caps = 0;
    if (token == 0 || token > LX_MAX_DICT_TKNS) return kRcTokenNotOpen;
    if (engine.dictInfo(ctx, token, state, caps) != kOk || (state & 1) == 0) return kRcTokenNotOpen;
    // Capabilities add up over the list: one dictionary with the bit is enough, and this one bit
    // enables both base forms and word forms.
    if (caps & kCapBaseForms) ac.caps.baseForms = ac.caps.wordForms = 1;
    if (caps & kCapSynonyms) ac.caps.synonyms = 1;
    if (caps & kCapDecomposition) ac.caps.decomposition = 1;
    if (caps & kCapPhonetic) ac.caps.phonetic = 1;
  }
  return kOk;
}

}  // namespace qvx::lex::pipe
