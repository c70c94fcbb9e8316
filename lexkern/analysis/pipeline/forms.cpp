// Function 769's further records of a reading: its generated word forms
// (function 18, 0x4004) and its synonyms (function 5, 0x400C), each reply
// in its own buffer grown to a cap, stop words left out.
#include <algorithm>
#include <cstring>

#include "analysis.h"
#include "analysis/state.h"
#include "context/context.h"
#include "reply.h"

namespace qvx::lex::pipe {
namespace {

constexpr uint16_t kGenerate = 18;
constexpr uint16_t kSynonyms = 5;
constexpr uint16_t kNoSynonyms = 106;
constexpr uint8_t kEntrySynonym = 7;
constexpr size_t kEntryHead = 12;

using Call = RequestHandler;

// One engine call into the word-form buffer, grown by 1024 while the engine
// asks for more; at the cap the pass's fault.
uint16_t callGrowing(AnalysisContext& ac, LX_CB& cb, Call call, uint32_t faultNumber) {
  Context& ctx = *ac.context;
  for (;;) {
    cb.lx_reply_p = ac.wordForms;
    cb.lx_reply_size = ac.sizes[kWordForms];
    cb.lx_reply_used = 0;
    uint16_t rc = call(cb, ctx);
    if (rc != kFull) return rc;
    uint16_t grown = NlpGrowBuffer(ac, kWordForms);
    if (grown == kFull) return fault(ac, faultNumber);
    if (grown != kOk) return grown;
  }
}

// Whether a form is a stop word (`stop`): 73, or 86 when the stop list
// could not be asked (the form must not go out unfiltered then).
uint16_t checkStopWord(AnalysisContext& ac, const LX_CB& caller, const unsigned char* text,
                       uint8_t length, bool& stop) {
  stop = false;
  if (!ac.flags.stopWords || ac.stopCount == 0) return kOk;
  uint16_t rc = stopWordAnswer(ac, caller, text, length);
  stop = rc == kOk;
  return rc == kFault ? rc : kOk;
}

// The forms of a function-18 reply: the word, then entries of a 12-byte
// head and groups (form number, counted words, counted descriptors).
uint16_t attachForms(AnalysisContext& ac, const LX_CB& caller, uint32_t used) {
  // The forms are copied out first: a stop-word look-up must not meet a
  // buffer that a later call changes.
  Reply c{ac.wordForms, std::min<size_t>(used, ac.sizes[kWordForms])};
  if (!c.has(1) || !c.take(1 + size_t{c.at[0]}) || !c.has(1)) return fault(ac, kFaultGenerate);
  uint8_t entries = c.at[0];
  c.take(1);
  for (uint8_t e = 0; e < entries; ++e) {
    if (!c.has(kEntryHead + 1)) return fault(ac, kFaultGenerate);
    c.take(kEntryHead);
    uint8_t groups = c.at[0];
    c.take(1);
    for (uint8_t g = 0; g < groups; ++g) {
      if (!c.has(3)) return fault(ac, kFaultGenerate);
      uint8_t words = c.at[2];
      c.take(3);
      for (uint8_t w = 0; w < words; ++w) {
        if (!c.has(1) || !c.has(1 + size_t{c.at[0]})) return fault(ac, kFaultGenerate);
        const unsigned char* form = c.at + 1;
        uint8_t length = c.at[0];
        c.take(1 + size_t{length});
        bool stop = false;
        if (uint16_t rc = checkStopWord(ac, caller, form, length, stop); rc != kOk) return rc;
        if (stop) continue;
        if (uint16_t rc = NlpAttachResult(ac, kPropWordForm, 0, form, length); rc != kOk) return rc;
      }
      if (!c.has(1) || !c.take(1 + kDescriptorSize * size_t{c.at[0]})) return fault(ac, kFaultGenerate);
    }
  }
  return kOk;
}

// The synonym entries of a function-5 reply: type, u16 length (native), data.
uint16_t attachSynonyms(AnalysisContext& ac, const LX_CB& caller, uint32_t used, uint8_t mask) {
  Reply c{ac.wordForms, std::min<size_t>(used, ac.sizes[kWordForms])};
  while (c.has(3)) {
    uint8_t type = c.at[0];
    uint16_t length;
    std::memcpy(&length, c.at + 1, sizeof length);
    if (!c.has(3 + size_t{length})) return fault(ac, kFaultSynonyms);
    const unsigned char* text = c.at + 3;
    c.take(3 + size_t{length});
    if (type != kEntrySynonym || length > 255) continue;
    bool stop = false;
    if (uint16_t rc = checkStopWord(ac, caller, text, static_cast<uint8_t>(length), stop); rc != kOk)
      return rc;
    if (stop) continue;
    if (uint16_t rc = NlpAttachResult(ac, kPropSynonym, mask, text, length); rc != kOk) return rc;
  }
  return kOk;
}

}  // namespace

uint16_t NlpReadingForms(AnalysisContext& ac, const LX_CB& caller, const unsigned char* word,
                         uint16_t length, uint16_t entry, uint8_t mask) {
  if (!ac.wordForms) return kOk;
  Context& ctx = *ac.context;
  const EngineOps& ops = *ctx.ops;
  if (ac.flags.wordForms && ac.caps.wordForms) {
    LX_ELEMENT element{};
    LX_CB cb = wordRequest(ac, caller, kGenerate, word, length, element);
    cb.lx_morph_paradigm = entry;
    uint16_t rc = callGrowing(ac, cb, ops.morph.generate, kFaultGenerate);
    if (rc == kOk) rc = attachForms(ac, caller, cb.lx_reply_used);
    else if (rc == kNoWords || rc == kNoForms || rc == kWordUnknown) rc = kOk;
    else if (rc != kFault && rc != kNoMemory) rc = fault(ac, kFaultGenerate);
    if (rc != kOk) return rc;
  }
  if (ac.flags.synonyms && ac.caps.synonyms) {
    LX_ELEMENT element{};
    LX_CB cb = wordRequest(ac, caller, kSynonyms, word, length, element);
    // The caller's synonym choices go with the look-up: without them no
    // part of speech is accepted and no word ever gets a synonym.
    cb.lx_syn_pos = caller.lx_syn_pos;
    cb.lx_syn_inflect_f = caller.lx_syn_inflect_f;
    uint16_t rc = callGrowing(ac, cb, ops.syn.termLookup, kFaultSynonyms);
    if (rc == kOk) return attachSynonyms(ac, caller, cb.lx_reply_used, mask);
    if (rc == kNoWords || rc == kNoForms || rc == kWordUnknown || rc == kNoSynonyms || rc == kNoMatch)
      return kOk;
    if (rc != kFault && rc != kNoMemory) return fault(ac, kFaultSynonyms);
    return rc;
  }
  return kOk;
}

}  // namespace qvx::lex::pipe
