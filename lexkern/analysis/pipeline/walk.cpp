// The batch walk: every token of a batch in pool 2 read and analysed, with
// sentence ends under 768; one token's analysis by its properties; and the
// words of hyphenated and multi-part tokens part by part.
#include <algorithm>
#include <cstring>

#include "analysis.h"
#include "context/context.h"
#include "tokencodes.h"

namespace qvx::lex::pipe {

using tok::TokenRecord;

namespace {

constexpr uint16_t kKeptFlags = 0x43;

struct TokenProps {
  bool hyphenated = false;
  bool multiPart = false;
  bool excluded = false;
  bool noLookup = false;
  bool classValues = false;
  uint8_t classes = 0;
  const unsigned char* altText = nullptr;
  uint16_t altLength = 0;
};

TokenProps propsOf(Context& ctx, const TokenRecord* token) {
  TokenProps p;
  const tok::PropertyRecord* r = tok::NlpFindProperty(ctx, token, 0);
  for (uint32_t guard = 0; r && guard < tok::kMaxWalk; ++guard) {
    switch (r->id) {
      case kPropHyphenAfter:
      case kPropHyphenParts: p.hyphenated = true; break;
      case kPropMultiPart: p.multiPart = true; break;
      case kPropEnding:
      case kPropElided: p.excluded = true; break;
      case kPropNoLookup: p.noLookup = true; break;
      case kPropClassValue:
        p.classValues = true;
        p.classes |= classValueMask(r->value);
        break;
      case kPropAltText: readAltText(*r, p.altText, p.altLength); break;
      default: break;
    }
    r = tok::NlpNextPropertyId(ctx, r, 0);
  }
  return p;
}

// The token's text: its own, or its components' copied into the token-text
// buffer (which grows to hold them); at most 255 bytes.
uint16_t readText(AnalysisContext& ac, TokenRecord* token) {
  Context& ctx = *ac.context;
  ac.tokenFlags = token->flags & kKeptFlags;
  ac.trail = token->trail;
  if (!tok::isCompound(*token) && !(token->flags & tok::kFlagShiftOut)) {
    ac.text = token->text;
    ac.textLength = std::min<uint16_t>(token->length, kMaxText);
    return kOk;
  }
  uint16_t length = tok::tokenLength(ctx, *token, tok::kSelectAll);
  while (ac.sizes[kTokenText] < uint32_t{length} + 3) {
    uint16_t rc = NlpGrowBuffer(ac, kTokenText);
    if (rc == kFull) break;  // what fits is analysed
    if (rc != kOk) return rc;
  }
  tok::NlpTokenText(ctx, *token, ac.tokenText, ac.sizes[kTokenText], tok::kSelectAll);
  ac.text = ac.tokenText;
  ac.textLength = static_cast<uint16_t>(
      std::min<size_t>({strnlen(reinterpret_cast<char*>(ac.tokenText), ac.sizes[kTokenText]),
                        size_t{kMaxText}}));
  return kOk;
}

void clearStructure(AnalysisContext& ac) {
  ac.multiPart = ac.hyphenated = ac.inMulti = ac.inHyphen = 0;
  ac.state = kNotFound;
  ac.multiIndex = ac.hyphenIndex = ac.groupIndex = ac.componentIndex = 0;
  ac.output = nullptr;
  ac.wordRecord = nullptr;
  ac.firstBase = nullptr;
}

// A separator between the parts of a joined base form, not before the
// first one.
void addSeparator(unsigned char* joined, size_t& joinedLength, int separator) {
  if (separator >= 0 && joinedLength > 0 && joinedLength < kMaxJoined)
    joined[joinedLength++] = static_cast<unsigned char>(separator);
}

// Text added to a joined base form, cut at its size.
void addJoined(unsigned char* joined, size_t& joinedLength, const unsigned char* text,
               size_t length) {
  size_t n = std::min(length, kMaxJoined - joinedLength);
  if (n) std::memcpy(joined + joinedLength, text, n);
  joinedLength += n;
}

// What an analysed part gives the joined base form: its first base form,
// else its own text; and its class byte.
void joinPart(const AnalysisContext& ac, uint16_t rc, const unsigned char* text, uint16_t length,
              unsigned char* joined, size_t& joinedLength, uint8_t& lastClass) {
  lastClass = (rc == kOk && ac.wordRecord) ? ac.wordRecord->wordClass : kClassNone;
  if (rc == kOk && ac.firstBase) addJoined(joined, joinedLength, ac.firstBase->text, ac.firstBase->length);
  else addJoined(joined, joinedLength, text, length);
}

}  // namespace

// Whether any flag that asks for base forms besides the sentence-begin mode
// is set: joined base forms are made only then.
bool wantsJoinedBase(const AnalysisContext& ac) {
  const Flags& f = ac.flags;
  return f.pos || f.baseForms || f.wordForms || f.synonyms || !f.sentenceBegin;
}

uint16_t NlpUnknownWord(AnalysisContext& ac, const LX_CB& cb, const unsigned char* text,
                        uint16_t length, uint8_t state) {
  // A compound's components are not taken apart again.
  if (state != kComponent && ac.flags.decompose && ac.caps.decomposition) {
    ac.state = kNotFound;
    uint16_t rc = NlpDecomposeWord(ac, cb, text, length);
    if (rc != kWordUnknown) return rc;
  }
  ac.state = state;
  uint16_t rc = NlpAttachResult(ac, kPropWord, kClassNone, text, length);
  if (rc == kOk && state != kComponent) rc = NlpPhoneticForm(ac, cb, text, length);
  return rc;
}

uint16_t analysePart(AnalysisContext& ac, const LX_CB& cb, const unsigned char* text,
                     uint16_t length, uint8_t state, unsigned char* joined, size_t& joinedLength,
                     int separator, uint8_t& lastClass) {
  WordRecord* whole = ac.wordRecord;
  ac.wordRecord = nullptr;
  ac.firstBase = nullptr;
  ac.state = state;
  uint16_t rc = NlpAnalyseWord(ac, cb, text, length);
  if (rc == kWordUnknown) rc = NlpUnknownWord(ac, cb, text, length, state);
  addSeparator(joined, joinedLength, separator);
  joinPart(ac, rc, text, length, joined, joinedLength, lastClass);
  ac.wordRecord = whole;
  return rc;
}

namespace {

uint16_t analyseHyphenPart(AnalysisContext& ac, const LX_CB& cb, const unsigned char* text,
                           uint16_t length, unsigned char* joined, size_t& joinedLength,
                           uint8_t& lastClass);

// The parts of a word split at `sep`, each analysed, their base forms (or
// texts) joined by `sep` into `joined`. A part of a multi-part word that
// holds a hyphen is a hyphenated word of its own.
uint16_t splitParts(AnalysisContext& ac, const LX_CB& cb, const unsigned char* text,
                    uint16_t length, uint8_t sep, bool multi, unsigned char* joined,
                    size_t& joinedLength, uint8_t& lastClass) {
  uint16_t start = 0;
  // The parts carry "part of" bits, not the whole word's.
  uint8_t multiPart = ac.multiPart, hyphenated = ac.hyphenated;
  uint8_t inMulti = ac.inMulti, inHyphen = ac.inHyphen;
  ac.multiPart = ac.hyphenated = 0;
  for (uint16_t i = 0; i <= length; ++i) {
    if (i < length && text[i] != sep) continue;
    if (i > start) {
      if (multi) {
        ++ac.multiIndex;
        ac.inMulti = 1;
      } else {
        ++ac.hyphenIndex;
        ac.inHyphen = 1;
      }
      const unsigned char* part = text + start;
      auto partLength = static_cast<uint16_t>(i - start);
      bool split = multi && std::memchr(part, ac.hyphen, partLength) != nullptr;
      if (split) addSeparator(joined, joinedLength, sep);
      uint16_t rc = split ? analyseHyphenPart(ac, cb, part, partLength, joined, joinedLength, lastClass)
                          : analysePart(ac, cb, part, partLength, kNotFound, joined, joinedLength,
                                        sep, lastClass);
      if (rc != kOk) return rc;
    }
    start = static_cast<uint16_t>(i + 1);
  }
  ac.inMulti = inMulti;
  ac.inHyphen = inHyphen;
  ac.multiPart = multiPart;
  ac.hyphenated = hyphenated;
  ac.state = kNotFound;
  return kOk;
}

// A part of a multi-part word that holds a hyphen: analysed whole first,
// and only when no dictionary knows it split at the hyphen like a
// hyphenated word, its joined base form going into the multi-part word's.
uint16_t analyseHyphenPart(AnalysisContext& ac, const LX_CB& cb, const unsigned char* text,
                           uint16_t length, unsigned char* joined, size_t& joinedLength,
                           uint8_t& lastClass) {
  WordRecord* whole = ac.wordRecord;
  ac.wordRecord = nullptr;
  ac.firstBase = nullptr;
  ac.state = kNotFound;
  ac.hyphenated = 1;
  uint16_t rc = ac.dictCount > 0 ? NlpAnalyseWord(ac, cb, text, length) : kWordUnknown;
  if (rc != kWordUnknown) {
    ac.hyphenated = 0;
    joinPart(ac, rc, text, length, joined, joinedLength, lastClass);
    ac.wordRecord = whole;
    return rc;
  }
  ac.state = kNotFound;
  rc = NlpAttachResult(ac, kPropWord, kClassNone, text, length);
  WordRecord* self = ac.wordRecord;
  unsigned char own[kMaxJoined];
  size_t ownLength = 0;
  uint8_t hyphenIndex = ac.hyphenIndex;
  ac.hyphenIndex = 0;
  if (rc == kOk) rc = splitParts(ac, cb, text, length, ac.hyphen, false, own, ownLength, lastClass);
  ac.hyphenIndex = hyphenIndex;
  ac.hyphenated = 0;
  if (rc == kOk && wantsJoinedBase(ac)) {
    ac.hyphenated = 1;
    if (self) self->wordClass = lastClass;
    rc = NlpAttachResult(ac, kPropBase, lastClass, own, static_cast<uint16_t>(ownLength));
    ac.hyphenated = 0;
  }
  addJoined(joined, joinedLength, own, ownLength);
  ac.wordRecord = whole;
  return rc;
}

// The parts of a word split at `sep`, each analysed; the joined base form
// of the whole attached at the end.
uint16_t analyseParts(AnalysisContext& ac, const LX_CB& cb, const unsigned char* text,
                      uint16_t length, uint8_t sep, bool multi) {
  unsigned char joined[kMaxJoined];
  size_t joinedLength = 0;
  uint8_t lastClass = kClassNone;
  if (uint16_t rc = splitParts(ac, cb, text, length, sep, multi, joined, joinedLength, lastClass);
      rc != kOk)
    return rc;
  if (!wantsJoinedBase(ac)) return kOk;
  if (ac.wordRecord && !multi) ac.wordRecord->wordClass = lastClass;
  return NlpAttachResult(ac, kPropBase, lastClass, joined, static_cast<uint16_t>(joinedLength));
}

uint16_t analyseHyphenated(AnalysisContext& ac, const LX_CB& cb) {
  ac.hyphenated = 1;
  if (ac.dictCount > 0) {
    uint16_t rc = NlpAnalyseWord(ac, cb, ac.text, ac.textLength);
    if (rc != kWordUnknown) return rc;
  }
  ac.state = kNotFound;
  if (uint16_t rc = NlpAttachResult(ac, kPropWord, kClassNone, ac.text, ac.textLength); rc != kOk)
    return rc;
  return analyseParts(ac, cb, ac.text, ac.textLength, ac.hyphen, false);
}

uint16_t analyseMultiPart(AnalysisContext& ac, const LX_CB& cb, bool hyphenated) {
  ac.multiPart = 1;
  ac.hyphenated = hyphenated ? 1 : 0;
  if (uint16_t rc = NlpAttachResult(ac, kPropWord, kClassNone, ac.text, ac.textLength); rc != kOk)
    return rc;
  return analyseParts(ac, cb, ac.text, ac.textLength, ac.multiSeparator, true);
}

uint16_t analyseClassValues(AnalysisContext& ac, const LX_CB& cb, const TokenProps& p) {
  if (ac.classMask != 0) {
    // With a part-of-speech selection the word's own readings decide.
    uint16_t rc = NlpAnalyseWord(ac, cb, ac.text, ac.textLength);
    return rc == kWordUnknown ? kOk : rc;
  }
  if (p.classes == 0) return kOk;
  ac.state = kFound;
  return NlpAttachResult(ac, kPropWord, p.classes, ac.text, ac.textLength);
}

// Takes back the output of a token that failed: its output tokens and their
// records, so a continuation delivers the token once.
struct Rollback {
  tok::PoolMark mark;
  TokenRecord* tail = nullptr;
};

Rollback markOutput(Context& ctx) {
  Rollback r;
  r.mark = tok::markPool(ctx, tok::kPool1);
  TokenRecord* head = tok::NlpListHead(ctx, tok::kPool1);
  if (head) tok::NlpPrevTokenOf(ctx, head, r.tail);
  if (!r.tail) r.tail = head;
  return r;
}

void rollBack(Context& ctx, const Rollback& r) {
  if (!r.tail) return;
  for (uint32_t guard = 0; guard < tok::kMaxWalk; ++guard) {
    TokenRecord* next = nullptr;
    if (tok::NlpNextTokenOf(ctx, r.tail, next) != kOk || !next) break;
    tok::NlpUnlinkToken(ctx, next);
  }
  tok::restorePool(r.mark);
}

uint16_t sentenceEnd(AnalysisContext& ac) {
  if (uint16_t rc = emitToken(ac, kOutSentence); rc != kOk) return rc;
  if (uint16_t rc = NlpAttachResult(ac, kPropSentence, 0, nullptr, 0); rc != kOk) return rc;
  ++ac.sentenceNumber;
  ac.wordNumber = 0;
  return kOk;
}

uint16_t analyseOne(AnalysisContext& ac, const LX_CB& cb, TokenRecord* token) {
  Context& ctx = *ac.context;
  clearStructure(ac);
  if (uint16_t rc = readText(ac, token); rc != kOk) return rc;
  uint32_t components = tok::isCompound(*token) ? tok::componentCount(ctx, token) : 0;
  bool word = (token->type == kTypeWordText && ac.text && ac.textLength > 0) ||
              (token->type == kTypeSegment && components >= 2);
  bool sentence = token->type == kTypeUnitStart && ac.function == kAnalyse && ac.flags.sentences;
  bool joins = ac.function == kAnalyseForms &&
               (token->type == kTypeWordText || token->type == kTypePiece ||
                (token->type == kTypeSegment && components > 0));
  if (!word && !sentence && !joins) return kOk;
  Rollback mark = markOutput(ctx);
  uint16_t rc = kOk;
  bool handled = false;
  if (joins) rc = NlpJoinPieces(ac, token, handled);
  if (rc == kOk && !handled && word) rc = NlpAnalyseToken(ac, cb, token);
  else if (rc == kOk && !handled && sentence) rc = sentenceEnd(ac);
  if (rc != kOk) rollBack(ctx, mark);
  return rc;
}

}  // namespace

uint16_t NlpAnalyseToken(AnalysisContext& ac, const LX_CB& cb, TokenRecord* token) {
  TokenProps p = propsOf(*ac.context, token);
  if (p.excluded) return kOk;
  if (p.altText) {
    ac.text = p.altText;
    ac.textLength = std::min<uint16_t>(p.altLength, kMaxText);
  }
  uint16_t rc;
  if (p.multiPart) {
    rc = analyseMultiPart(ac, cb, p.hyphenated);
  } else if (p.hyphenated) {
    rc = analyseHyphenated(ac, cb);
  } else if (p.noLookup) {
    rc = p.classValues || token->type == kTypeSegment
             ? kOk
             : NlpAttachResult(ac, kPropWord, kClassNone, ac.text, ac.textLength);
  } else if (p.classValues) {
    rc = analyseClassValues(ac, cb, p);
  } else {
    rc = NlpAnalyseWord(ac, cb, ac.text, ac.textLength);
    if (rc == kWordUnknown) rc = NlpUnknownWord(ac, cb, ac.text, ac.textLength, kNotFound);
  }
  if (rc == kOk) ++ac.wordNumber;
  return rc;
}

uint16_t NlpAnalyseBatch(AnalysisContext& ac, const LX_CB& cb) {
  Context& ctx = *ac.context;
  TokenRecord* t = tok::tokenAt(ctx, ac.pending);
  for (uint32_t guard = 0; t && guard < tok::kMaxWalk; ++guard) {
    if (t->type == tok::kTypeHead) break;
    ac.pending = tok::handleOf(ctx, t);
    if (uint16_t rc = analyseOne(ac, cb, t); rc != kOk) return rc;
    TokenRecord* next = nullptr;
    uint16_t rc = tok::NlpNextTokenOf(ctx, t, next);
    if (rc == kEnd) break;
    if (rc != kOk) return fault(ac, kFaultWalk);
    t = next;
  }
  ac.pending = 0;
  return kOk;
}

}  // namespace qvx::lex::pipe
