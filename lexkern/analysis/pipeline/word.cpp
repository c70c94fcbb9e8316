// One word's analysis: stop words, base forms through function 17 (its
// reply walked reading by reading under the class mask), the word's records.
#include <algorithm>
#include <cstring>
#include <vector>

#include "analysis.h"
#include "analysis/wordanswer.h"
#include "analysis/state.h"
#include "context/context.h"
#include "reply.h"

namespace qvx::lex::pipe {
namespace {

constexpr uint16_t kVerify = 1;
constexpr uint16_t kBaseForms = 17;
constexpr uint16_t kTokenNotOpen = 11;
constexpr uint16_t kNoDictMemory = 47;
constexpr uint16_t kNoBase = 102;
constexpr uint8_t kClassDigit = 4;
// A reading's head in function 17's reply: 12 bytes and its base-form count.
constexpr size_t kReadingHead = 13;
constexpr size_t kPosAt = 7;
constexpr size_t kEntryAt = 10;

// A request block of the pipeline's own for one engine call on one word.
struct WordRequest {
  LX_CB cb{};
  LX_ELEMENT element{};
};

void prepare(WordRequest& r, AnalysisContext& ac, const LX_CB& caller, uint16_t function,
             const unsigned char* text, uint16_t length) {
  r.cb = wordRequest(ac, caller, function, text, length, r.element);
}

// A word worth a stop-word look-up: it holds a character that is neither a
// digit nor a hyphen or solidus.
bool hasLetters(Context& ctx, const unsigned char* text, uint16_t length) {
  const EngineServices& engine = ctx.ops->engine;
  const uint8_t* classes = engine.byteClasses(ctx);
  const uint16_t* codes = engine.charCodes(ctx);
  for (uint16_t i = 0; i < length; ++i) {
    uint16_t code = codes ? codes[text[i]] : text[i];
    if (classes[text[i]] != kClassDigit && code != kCodeHyphen && code != kCodeSolidus) return true;
  }
  return false;
}

// Function 17 into the morphology reply buffer, grown while the engine asks
// for more; at the buffer's cap the word fails with fault 306.
uint16_t baseForms(AnalysisContext& ac, const LX_CB& caller, const unsigned char* text,
                   uint16_t length, uint32_t& used) {
  Context& ctx = *ac.context;
  WordRequest r;
  for (;;) {
    prepare(r, ac, caller, kBaseForms, text, length);
    r.cb.lx_reply_p = ac.morphReply;
    r.cb.lx_reply_size = ac.sizes[kMorphReply];
    uint16_t rc = ctx.ops->morph.analyse(r.cb, ctx);
    used = r.cb.lx_reply_used;
    if (rc == kFull) {
      uint16_t grown = NlpGrowBuffer(ac, kMorphReply);
      if (grown == kFull) return fault(ac, kFaultMorph);
      if (grown != kOk) return grown;
      continue;
    }
    if (rc == kNoBase || rc == kNoMatch) return kNoForms;
    if (rc == kOk || rc == kWordUnknown || rc == kNoForms || rc == kNoDictMemory || rc == kNoWords)
      return rc;
    return fault(ac, kFaultMorph);
  }
}

// Emits the word's 0x4005 record once and gathers the reading's mask in it.
uint16_t markWord(AnalysisContext& ac, const unsigned char* text, uint16_t length, uint8_t mask) {
  if (!ac.wordRecord) {
    if (uint16_t rc = NlpAttachResult(ac, kPropWord, 0, text, length); rc != kOk) return rc;
  }
  if (ac.wordRecord) ac.wordRecord->wordClass |= mask;
  return kOk;
}

// The readings of a function-17 reply: a length-prefixed word, a count of
// readings, each a 13-byte head, its base forms (length-prefixed) and a
// counted list of 4-byte descriptors.
struct Reading {
  uint16_t entry;
  uint8_t mask;
};

uint16_t walkReply(AnalysisContext& ac, const unsigned char* text, uint16_t length, uint32_t used,
                   std::vector<Reading>& kept) {
  Reply r{ac.morphReply, std::min<size_t>(used, ac.sizes[kMorphReply])};
  if (r.left < 1 || !r.take(1 + size_t{r.at[0]}) || r.left < 1) return fault(ac, kFaultMorph);
  uint8_t readings = r.at[0];
  r.take(1);
  if (ac.state != kComponent) ac.state = kFound;
  for (uint8_t i = 0; i < readings; ++i) {
    if (r.left < kReadingHead) return fault(ac, kFaultMorph);
    uint8_t mask = NlpPosMask(r.at[kPosAt]);
    uint8_t forms = r.at[kReadingHead - 1];
    uint16_t entry = static_cast<uint16_t>(r.at[kEntryAt] | r.at[kEntryAt + 1] << 8);
    r.take(kReadingHead);
    bool meets = (mask & ac.classMask) != 0;
    for (uint8_t f = 0; f < forms; ++f) {
      if (r.left < 1 || r.left < 1 + size_t{r.at[0]}) return fault(ac, kFaultMorph);
      const unsigned char* form = r.at + 1;
      uint8_t formLength = r.at[0];
      r.take(1 + size_t{formLength});
      if (!meets) continue;
      if (uint16_t rc = markWord(ac, text, length, mask); rc != kOk) return rc;
      if (ac.flags.baseForms) {
        if (uint16_t rc = NlpAttachResult(ac, kPropBase, mask, form, formLength); rc != kOk)
          return rc;
      }
    }
    if (r.left < 1 || !r.take(1 + kDescriptorSize * size_t{r.at[0]})) return fault(ac, kFaultMorph);
    if (meets) kept.push_back({entry, mask});
  }
  return kOk;
}

}  // namespace

uint16_t stopWordAnswer(AnalysisContext& ac, const LX_CB& caller, const unsigned char* text,
                        uint16_t length) {
  WordRequest r;
  prepare(r, ac, caller, kVerify, text, length);
  r.cb.lx_dict_tkns_ct = ac.stopCount;
  std::memcpy(r.cb.lx_dict_tkns, ac.stopTokens, sizeof r.cb.lx_dict_tkns);
  uint16_t rc = verifyWords(*ac.context, r.cb);
  // A stop list that cannot be asked is a fault, never a word that is not
  // a stop word: the words would go out unfiltered.
  if (isWordAnswer(rc) || rc == kTokenNotOpen) return rc;
  return rc == kFault ? rc : fault(ac, kFaultStopWords);
}

LX_CB wordRequest(AnalysisContext& ac, const LX_CB& caller, uint16_t function,
                  const unsigned char* text, uint16_t length, LX_ELEMENT& element) {
  ac.workWordRecord = WorkWord{text, length, 0, 1, 0, 0, 0};
  LX_CB cb{};
  std::memcpy(cb.lx_start_eyecat, caller.lx_start_eyecat, sizeof cb.lx_start_eyecat);
  std::memcpy(cb.lx_end_eyecat, caller.lx_end_eyecat, sizeof cb.lx_end_eyecat);
  cb.lx_func_code = function;
  cb.lx_serv_area_p = caller.lx_serv_area_p;
  cb.lx_num_cpg = caller.lx_num_cpg;
  cb.lx_lang_code = caller.lx_lang_code;
  cb.lx_elt_format = 1;
  element = LX_ELEMENT{};
  element.lx_data_p = const_cast<LX_UCHAR*>(text);
  element.lx_data_len = length;
  element.lx_type = 1;
  cb.lx_elements_p = &element;
  cb.lx_elements_ct = 1;
  cb.lx_dict_tkns_ct = ac.dictCount;
  std::memcpy(cb.lx_dict_tkns, ac.dictTokens, sizeof cb.lx_dict_tkns);
  return cb;
}

namespace {

// Languages whose words are never taken in the sentence-begin mode.
constexpr uint16_t kPlainLanguages[] = {11438, 10564, 4030, 4029};

// One word (the known mode takes it as found without asking the engine).
uint16_t analyseOne(AnalysisContext& ac, const LX_CB& cb, const unsigned char* text,
                    uint16_t length, bool known) {
  if (length > kMaxWord) return kWordUnknown;
  if (length > 1 && text[length - 1] == ac.trailing) --length;
  Context& ctx = *ac.context;
  uint16_t stop = kOk;
  if (ac.flags.stopWords && ac.stopCount > 0 && hasLetters(ctx, text, length)) {
    stop = stopWordAnswer(ac, cb, text, length);
    if (stop == kOk) return kOk;  // a stop word gives nothing
    if (!isWordAnswer(stop)) return stop;  // 11, or the fault of the list
  }
  if (ac.dictCount == 0 || stop == kNoMatch || known) {
    if (ac.state != kComponent) ac.state = kFound;
    return NlpAttachResult(ac, kPropWord, 0, text, length);
  }
  if (!ac.caps.baseForms) return kWordUnknown;
  uint32_t used = 0;
  uint16_t rc = baseForms(ac, cb, text, length, used);
  if (rc == kNoForms || rc == kNoWords) return kWordUnknown;
  if (rc != kOk) return rc;
  std::vector<Reading> readings;
  if ((rc = walkReply(ac, text, length, used, readings)) != kOk) return rc;
  if (ac.function != kAnalyseForms) return kOk;
  for (const Reading& r : readings)
    if ((rc = NlpReadingForms(ac, cb, text, length, r.entry, r.mask)) != kOk) return rc;
  return kOk;
}

// One word, then its phonetic form when it gave a record.
uint16_t analyseWithForm(AnalysisContext& ac, const LX_CB& cb, const unsigned char* text,
                         uint16_t length, bool known) {
  const WordRecord* before = ac.wordRecord;
  uint16_t rc = analyseOne(ac, cb, text, length, known);
  if (rc != kOk || !ac.wordRecord || ac.wordRecord == before) return rc;
  return NlpPhoneticForm(ac, cb, text, length);
}

bool sentenceBeginMode(const AnalysisContext& ac, const LX_CB& cb) {
  const Flags& f = ac.flags;
  for (uint16_t language : kPlainLanguages)
    if (cb.lx_lang_code == language) return false;
  return f.sentenceBegin && !f.pos && !f.synonyms && !f.wordForms && !f.baseForms;
}

// The sentence-begin mode: the dictionaries' base forms of the word taken
// as a sentence's first, so a capital first letter that only the sentence
// gave is found in the word's own spelling. The first word of a sentence
// is delivered as its base forms, any other as it stands.
uint16_t sentenceBegin(AnalysisContext& ac, const LX_CB& cb, const unsigned char* text,
                       uint16_t length) {
  if (length > kMaxWord) return kWordUnknown;
  if (length > 1 && text[length - 1] == ac.trailing) --length;
  Context& ctx = *ac.context;
  SentenceForms found;
  for (uint16_t i = 0; i < ac.dictCount && found.count < kMaxSentenceForms; ++i) {
    WordRequest r;
    prepare(r, ac, cb, kBaseForms, text, length);
    r.cb.lx_dict_tkns_ct = 1;
    r.cb.lx_dict_tkns[0] = ac.dictTokens[i];
    uint16_t rc = ctx.ops->engine.sentenceBaseForms(ctx, r.cb, found);
    if (rc != kOk && rc != kWordUnknown && rc != kNoForms && rc != kNoWords) return rc;
  }
  if (found.count == 0) return kWordUnknown;
  if (ac.wordNumber != 0) return analyseWithForm(ac, cb, text, length, true);
  WordRecord* first = nullptr;
  for (uint8_t i = 0; i < found.count; ++i) {
    const unsigned char* form = found.forms[i];
    uint16_t formLength = static_cast<uint16_t>(strnlen(reinterpret_cast<const char*>(form),
                                                         kSentenceFormSize - 1));
    ac.wordRecord = nullptr;
    if (uint16_t rc = analyseWithForm(ac, cb, form, formLength, true); rc != kOk) return rc;
    if (!first) first = ac.wordRecord;
  }
  ac.wordRecord = first;
  return kOk;
}

}  // namespace

uint16_t NlpAnalyseWord(AnalysisContext& ac, const LX_CB& cb, const unsigned char* text,
                        uint16_t length) {
  if (sentenceBeginMode(ac, cb)) return sentenceBegin(ac, cb, text, length);
  return analyseWithForm(ac, cb, text, length, false);
}

uint16_t NlpPhoneticForm(AnalysisContext& ac, const LX_CB&, const unsigned char* text,
                         uint16_t length) {
  if (!ac.flags.phonetic) return kOk;
  if (length > 1 && text[length - 1] == ac.trailing) --length;
  Context& ctx = *ac.context;
  unsigned char form[kMaxPhonetic + 1];
  for (uint16_t i = 0; i < ac.dictCount; ++i) {
    uint16_t formLength = 0;
    uint16_t rc = ctx.ops->engine.phoneticForm(ctx, ac.dictTokens[i], text, length, form,
                                                     sizeof form, formLength);
    // A dictionary without word-form rules leaves the form to the next.
    if (rc != kOk) continue;
    return NlpAttachResult(ac, kPropPhonetic, 0, form, formLength);
  }
  return kOk;
}

}  // namespace qvx::lex::pipe
