// Output tokens in the reply area and the result records hung on them as
// properties, with their texts copied (and normalised) into the reply area.
#include <algorithm>
#include <cstring>

#include "analysis.h"
#include "analysis/state.h"
#include "context/context.h"

namespace qvx::lex::pipe {

using tok::TokenRecord;

namespace {

constexpr uint16_t kFlagTwoByteText = 2;

uint16_t languageOf(Context& ctx) { return ctx.analysis ? ctx.analysis->language.id : 0; }

size_t recordSize(uint16_t id) {
  switch (id) {
    case kPropWord: return sizeof(WordRecord);
    case kPropBase: return sizeof(BaseRecord);
    case kPropWordForm:
    case kPropPhonetic: return sizeof(FormRecord);
    case kPropSynonym: return sizeof(SynonymRecord);
    case kPropSentence: return sizeof(SentenceRecord);
    default: return 0;
  }
}

// Which ids a function delivers.
bool delivers(uint16_t function, uint16_t id) {
  if (id == kPropWordForm || id == kPropSynonym) return function == kAnalyseForms;
  if (id == kPropSentence) return function == kAnalyse;
  return recordSize(id) != 0;
}

// A record on its natural boundary in the reply area's pool; null when full.
void* takeRecordSpace(Context& ctx, size_t size) {
  constexpr size_t kAlign = alignof(WordRecord);
  unsigned char* raw = tok::NlpAllocText(ctx, size + kAlign - 1, tok::kPool1);
  if (!raw) return nullptr;
  auto address = reinterpret_cast<uintptr_t>(raw);
  unsigned char* aligned = raw + ((kAlign - address % kAlign) % kAlign);
  std::memset(aligned, 0, size);
  return aligned;
}

uint8_t structureOf(const AnalysisContext& ac) {
  uint8_t s = ac.state & 3;
  if (ac.multiPart) s |= kStructMulti;
  if (ac.hyphenated) s |= kStructHyphen;
  if (ac.inMulti) s |= kStructInMulti;
  if (ac.inHyphen) s |= kStructInHyphen;
  return s;
}

uint32_t positionOf(const AnalysisContext& ac, uint8_t structure) {
  bool parts = structure > 127 || (structure & kStructInHyphen) || (structure & 3) == kComponent;
  if (!parts) return ac.wordNumber;
  uint8_t bytes[4] = {};
  if (structure & kStructInMulti) bytes[0] = ac.multiIndex;
  if (structure & kStructInHyphen) bytes[1] = ac.hyphenIndex;
  if ((structure & 3) == kComponent) {
    bytes[2] = ac.groupIndex;
    bytes[3] = ac.componentIndex;
  }
  uint32_t position;
  std::memcpy(&position, bytes, sizeof position);
  return position;
}

// The record's text copied into the reply area: two-byte text as it stands,
// other text normalised when asked and without a trailing full stop.
uint16_t copyText(AnalysisContext& ac, const unsigned char* text, uint16_t length,
                  const unsigned char*& copy, uint8_t& copied) {
  Context& ctx = *ac.context;
  size_t n = std::min<size_t>(length, kMaxText);
  if (!(ac.tokenFlags & kFlagTwoByteText)) {
    if (ac.flags.wordMod && n > 0) {
      int got = -1;
      for (;;) {
        got = NlpNormaliseWord(ctx, languageOf(ctx), text, static_cast<uint16_t>(n),
                               ac.normText, ac.sizes[kNormText]);
        if (got >= 0) break;
        uint16_t rc = NlpGrowBuffer(ac, kNormText);
        if (rc != kOk) return rc == kFull ? fault(ac, kFaultAttach) : rc;
      }
      text = ac.normText;
      n = static_cast<size_t>(got);
    }
    if (n > 1 && text[n - 1] == ac.trailing) --n;
  }
  unsigned char* out = tok::NlpAllocText(ctx, n + 1, tok::kPool1);
  if (!out) return kFull;
  if (n) std::memcpy(out, text, n);
  out[n] = 0;
  copy = out;
  copied = static_cast<uint8_t>(n);
  return kOk;
}

// The token's own text for its output token: the caller's text stays where
// it is; a copy in pool 2 or a buffer of the pipeline is copied into the
// reply area, since both change before the caller reads it.
uint16_t outputText(AnalysisContext& ac, unsigned char*& text) {
  Context& ctx = *ac.context;
  text = const_cast<unsigned char*>(ac.text);
  if (!text || ac.textLength == 0) return kOk;
  bool ours = tok::poolOf(ctx, text) == tok::kPool2 ||
              (ac.tokenText && text >= ac.tokenText && text < ac.tokenText + ac.sizes[kTokenText]) ||
              (text >= ac.joined && text < ac.joined + sizeof ac.joined);
  if (!ours) return kOk;
  unsigned char* copy = tok::NlpAllocText(ctx, ac.textLength, tok::kPool1);
  if (!copy) return kFull;
  std::memcpy(copy, text, ac.textLength);
  text = copy;
  return kOk;
}

}  // namespace

uint16_t emitToken(AnalysisContext& ac, uint16_t type) {
  Context& ctx = *ac.context;
  unsigned char* text = nullptr;
  if (uint16_t rc = outputText(ac, text); rc != kOk) return rc;
  TokenRecord* t = tok::NlpNewToken(ctx, type, ac.trail, ac.tokenFlags, text,
                                    text ? ac.textLength : 0, 0, tok::kPool1);
  if (!t) return kFull;
  tok::NlpAppendToken(ctx, t);
  ac.output = t;
  return kOk;
}

WordRecord* currentWordRecord(AnalysisContext& ac) { return ac.wordRecord; }

uint16_t NlpAttachResult(AnalysisContext& ac, uint16_t id, uint8_t wordClass,
                         const unsigned char* text, uint16_t length) {
  Context& ctx = *ac.context;
  if (!delivers(ac.function, id))
    return fault(ac, ac.function == kAnalyse ? kFaultRecord768 : kFaultRecord769);
  if (!ac.output) {
    if (uint16_t rc = emitToken(ac, kOutWord); rc != kOk) return rc;
  }
  uint8_t structure = structureOf(ac);
  void* record = takeRecordSpace(ctx, recordSize(id));
  if (!record) return kFull;
  const unsigned char* copy = nullptr;
  uint8_t copied = 0;
  uint8_t typeCode = 0;
  if (id != kPropSentence) {
    if (ac.function == kAnalyseForms) typeCode = typeCodeOf(structure, id);
    if (uint16_t rc = copyText(ac, text, length, copy, copied); rc != kOk) return rc;
  }
  uint16_t rc = tok::NlpAddProperty(ctx, ac.output, id, reinterpret_cast<uintptr_t>(record), 0);
  if (rc == kFull) return kFull;
  if (rc != kOk) return fault(ac, kFaultAttach);
  switch (id) {
    case kPropWord: {
      auto* r = static_cast<WordRecord*>(record);
      *r = WordRecord{copy, positionOf(ac, structure), structure, wordClass, copied, typeCode};
      ac.wordRecord = r;
      break;
    }
    case kPropBase: {
      auto* r = static_cast<BaseRecord*>(record);
      *r = BaseRecord{copy, wordClass, copied, typeCode};
      if (!ac.firstBase) ac.firstBase = r;
      break;
    }
    case kPropSynonym:
      *static_cast<SynonymRecord*>(record) = SynonymRecord{copy, wordClass, copied, typeCode};
      break;
    case kPropSentence:
      *static_cast<SentenceRecord*>(record) = SentenceRecord{ac.sentenceNumber};
      break;
    default:  // 0x4004 and 0x403D; under 768 the type code is 0
      *static_cast<FormRecord*>(record) = FormRecord{copy, copied, typeCode};
      break;
  }
  return kOk;
}

}  // namespace qvx::lex::pipe
