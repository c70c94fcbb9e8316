// The input step: codes the request's elements into letter codes, sets the
// case flags and break positions, and applies the break-position rules.
#include <cstring>

#include "context/context.h"
#include "dict/dict.h"
#include "engineint.h"
#include "qvx/buildcmn/stage.h"
#include "qvx/lexkern/lettercode.h"
#include "qvx/lexkern/status.h"

namespace qvx::lex::engine {
namespace {

// Turns the elements of a request, from the current one on, into one word of letter codes and its
// small form. NlpEngineRunWord fills the engine from the caller's arguments, runs NlpEngineStep
// and copies the results out on success. The step codes characters, noting case flags and break
// positions on the way; the break rules may then edit the codes, after which the small form is
// built again. All of this works on the shared Engine, and a failure shows either as a StageExit
// or as a status left in it.
constexpr uint16_t kCharBreak = 265;    // a code page character that marks a break
constexpr uint8_t kCodeBreak = 112;
constexpr uint8_t kCodeMiddleDot = 62;
constexpr uint8_t kInputContinues = 128, kInputBreakBefore = 64, kInputJoinMark = 32,
                  kInputJoinPlain = 8;

bool extendedBreaks(const Engine& e) {
  if (e.kind == 5) return true;
  if (e.kind != 2 || e.dictCount == 0 || !e.ctx) return false;
  const DictRecord* r = recordOf(*e.ctx, e.tokens[e.dictCount - 1]);
  return r && r->ops->user;
}

// A break is stored as the number of codes before it, so it indexes the code that follows: two
// codes, a break and a third code give 2. Breaks past kMaxBreaks are dropped without an error.
void recordBreak(Engine& e) {
  if (e.breakCount < kMaxBreaks) e.breaks[e.breakCount++] = e.length;
}

// A character that cannot be part of the word.
void invalid(Engine& e) {
  // On a walk with a join byte the bad word is noted in the status and the element, and control
  // returns to the coding loop; otherwise raise ends the step.
  if ((e.switches & kSwWalk) && e.joinByte) {
    e.status = kStatusBadWord;
    if (e.element >= 1 && e.element <= e.elementCount) e.elements[e.element - 1].lx_rc = kStatusBadWord;
    e.control |= kCtlStop;
    return;
  }
  raise(e, kStatusBadWord);
}

void append(Engine& e, uint8_t x) {
  if (e.length >= kMaxCodes) return invalid(e);
  uint8_t small = kSmallMap[x];
  if (x == small) {
    if (x == kLetterWordMark) e.caseFlags |= kCaseWordMark;
    else if (x == kLetterInnerMark) e.control |= kCtlInnerMark;
    else if (x >= kLetterDigitZero && x <= kLetterDigitNine) e.caseFlags |= kCaseDigit;
    else if (countsAsSmall(x))  // as the word classification counts it
      e.caseFlags |= kCaseSmall;
  } else {
    e.caseFlags |= e.length == 0 ? kCaseCapitalFirst : kCaseCapitalLater;
  }
  e.coded[e.length++] = x;
}

void codeCharacter(Engine& e, uint8_t byte, bool extended) {
  uint16_t v = e.letterMap ? e.letterMap[byte] : 0;
  if (v == kCharBreak) {
    if (extended || e.kind == 11) recordBreak(e);
    return;
  }
  // Map values of 256 and above do not fit a code, so they become 0 and count as invalid, as does
  // a missing letter map.
  uint8_t x = v < 256 ? static_cast<uint8_t>(v) : 0;
  if (x == kCodeBreak || (extended && (x == 77 || x == 155 || x == 206))) return recordBreak(e);
  if (x == 0 || x == kLetterInvalid) return invalid(e);
  append(e, x);
}

// On a double-byte page the text's bytes are the word's codes as they
// stand: the look-ups take them as packed 4-bit codes, and a byte has no
// case, class or mark of its own there.
void codeWideElement(Engine& e, const LX_ELEMENT& el) {
  for (uint16_t i = 0; i < el.lx_data_len && el.lx_data_p; ++i) {
    uint8_t byte = el.lx_data_p[i];
    if (byte == 0 || e.length >= kMaxCodes) return invalid(e);
    e.coded[e.length++] = byte;
  }
  e.coded[e.length] = 0;
}

bool doubleBytePage(const Engine& e) {
  return e.ctx && e.ctx->currentPage && (e.ctx->currentPage->flags & kPageDoubleByte);
}

// Codes the elements from the current one.
void codeElements(Engine& e, bool extended) {
  bool doubleByte = doubleBytePage(e);
  for (; e.element <= e.elementCount; ++e.element) {
    const LX_ELEMENT& el = e.elements[e.element - 1];
    if (doubleByte) codeWideElement(e, el);
    else
      for (uint16_t i = 0; i < el.lx_data_len && el.lx_data_p; ++i) codeCharacter(e, el.lx_data_p[i], extended);
    uint8_t f = el.lx_input_f;
    // Returning here skips the increment, so e.element stays on the last element of the word.
    if (!(f & kInputContinues) || e.element == e.elementCount) return;
    if (doubleByte) {  // no marks or breaks between double-byte elements
      if (!(f & kInputJoinPlain)) return;
      continue;
    }
    // With 128, 32 and 8 set, a join byte puts an inner mark between the elements, and without one
    // they are joined directly. With 8 clear and no join byte the word ends here.
    if (f & kInputJoinMark) {
      if (e.joinByte) {
        if (e.length >= kMaxCodes) invalid(e);
        else e.coded[e.length++] = kLetterInnerMark, e.control |= kCtlInnerMark;
      } else if (!(f & kInputJoinPlain)) {
        return;
      }
    } else if (f & kInputBreakBefore) {
      recordBreak(e);
    }
  }
}

bool vowel(uint8_t code) { return kLetterClass[kSmallMap[code]] == kClassVowel; }

void insertAt(Engine& e, size_t p, uint8_t code) {
  if (e.length >= kMaxCodes) raise(e, kStatusBadWord);
  std::memmove(e.coded + p + 1, e.coded + p, e.length - p);
  e.coded[p] = code;
  ++e.length;
  e.coded[e.length] = 0;
}

void removeAt(Engine& e, size_t p) {
  std::memmove(e.coded + p, e.coded + p + 1, e.length - p - 1);
  --e.length;
  e.coded[e.length] = 0;
}

// Catalan: a break between two l's stands for the middle dot.
void middleDotRule(Engine& e) {
  int added = 0;
  for (int i = 0; i < e.breakCount; ++i) {
    // Breaks were counted before any insertion, so each added dot shifts the later ones: codes 12,
    // 12 with a break at 1 become 12, 62, 12, and a next break at 4 is looked up at 5.
    size_t p = e.breaks[i] + added;
    if (p < 1 || p >= e.length) continue;
    if (kSmallMap[e.coded[p - 1]] == 12 && kSmallMap[e.coded[p]] == 12) {
      insertAt(e, p, kCodeMiddleDot);
      ++added;
      e.wordChanged = 1;
    }
  }
}

// Three equal consonants across a break stand for two in the joined word.
void tripleLetterRule(Engine& e) {
  int removed = 0;
  for (int i = 0; i < e.breakCount; ++i) {
    if (e.breaks[i] < removed) continue;
    size_t p = e.breaks[i] - removed;
    // At least two codes must stand before the break and two from it on, which keeps p - 2 and p +
    // 1 inside the word.
    if (p <= 1 || e.length - p <= 1) continue;
    uint8_t c = kSmallMap[e.coded[p]];
    if (kSmallMap[e.coded[p - 1]] != c || kSmallMap[e.coded[p - 2]] != c || vowel(c)) continue;
    uint8_t next = kSmallMap[e.coded[p + 1]];
    // Under lead 3 all three stay when no vowel follows, except for t (20) before h (8); under
    // lead 21 this holds for s (19) alone. So f f, break, f l keeps three under lead 3, while f f,
    // break, f a loses one.
    bool keepsThree = (e.leadingContent == 3 || (e.leadingContent == 21 && c == 19)) &&
                      !vowel(next) && !(c == 20 && next == 8);
    if (keepsThree) continue;
    removeAt(e, p);
    ++removed;
    e.wordChanged = 1;
  }
}

void breakRules(Engine& e) {
  if (e.breakCount == 0) return;
  uint8_t lead = e.leadingContent;
  bool flagged = (lead == 3 || lead == 9 || lead == 12 || lead == 23 || lead == 21) && e.contentFlags;
  if (!flagged && lead != 19 && lead != 4 && lead != 22) return;
  uint16_t saved = e.control;
  if (lead == 19) middleDotRule(e);
  else tripleLetterRule(e);
  e.control = saved;
  // The rules edit coded alone, so the small form is stale until it is rebuilt.
  refreshSmallForm(e, 0);
}

}  // namespace

// Rebuilds the small form from index `from` up to the length, ends both forms with a zero and cuts
// the alpha form off at `from`.
void refreshSmallForm(Engine& e, size_t from) {
  for (size_t i = from; i < e.length; ++i) e.small[i] = kSmallMap[e.coded[i]];
  e.small[e.length] = 0;
  e.coded[e.length] = 0;
  if (from <= kMaxCodes) e.alpha[from] = 0;
}

void NlpEngineStep(Engine& e) {
  e.breakCount = 0;
  e.length = 0;
  e.caseFlags = 0;
  e.wordChanged = 0;
  // What the flags say about the last word must not stick to this one.
  e.control &= static_cast<uint16_t>(~(kCtlInnerMark | kCtlAccent));
  e.coded[0] = e.small[0] = e.alpha[0] = 0;
  if (e.element < 1) e.element = 1;
  codeElements(e, extendedBreaks(e));
  // A word made of breaks alone leaves no codes. Stopping here also keeps the index length - 1
  // valid further down.
  if (e.length == 0) raise(e, kStatusBadWord);
  if (e.caseFlags & (kCaseCapitalLater | kCaseCapitalFirst)) e.caseFlags |= kCaseCapital;
  refreshSmallForm(e, 0);
  if (doubleBytePage(e)) return;  // any byte may end a double-byte word
  if (e.small[e.length - 1] == kLetterInvalid) raise(e, kStatusBadWord);
  breakRules(e);
}

uint16_t NlpEngineRunWord(uint16_t& status, uint8_t* coded, uint8_t* smallForm, uint8_t* alphaForm,
                          uint8_t* codedLength, LX_ELEMENT* elements, uint16_t elementCount,
                          uint8_t tokenCount, const uint8_t* tokens, Context& ctx) {
  Engine& e = engineOf(ctx);
  e.ctx = &ctx;
  e.elements = elements;
  e.elementCount = elementCount;
  // A bound engine keeps the dictionary tokens it already holds; otherwise the caller's count is
  // cut to kMaxContents before the copy.
  if (!e.bound) {
    e.dictCount = tokenCount > kMaxContents ? kMaxContents : tokenCount;
    if (tokens) std::memcpy(e.tokens, tokens, e.dictCount);
  }
  e.element = 1;
  if (ctx.currentPage && ctx.currentPage->tables) e.letterMap = ctx.currentPage->tables->chars;
  e.switches |= kSwWalk;
  e.control &= static_cast<uint16_t>(~kCtlStop);
  e.status = kStatusOk;
  try {
    NlpEngineStep(e);
  } catch (const StageExit& exit) {
    e.status = static_cast<uint16_t>(exit.code());
  }
  // The status is read after the try because invalid can leave a bad one without throwing; the
  // caller receives it on failure too.
  status = e.status;
  uint16_t rc = NlpMapEngineStatus(e.status);
  if (rc == kRcUnexpected) recordFault(ctx, kFaultRunWord, kEngineModule);
  if (rc != kRcOk) return rc;
  if (codedLength) *codedLength = e.length;
  // The ending zero is copied as well, so each buffer needs length + 1 bytes.
  if (coded) std::memcpy(coded, e.coded, e.length + 1u);
  if (smallForm) std::memcpy(smallForm, e.small, e.length + 1u);
  if (alphaForm) std::memcpy(alphaForm, e.alpha, e.length + 1u);
  return rc;
}

}  // namespace qvx::lex::engine
