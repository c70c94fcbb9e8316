// Functions 1, 26 and 256 with element format 0: the words of the caller's
// text written back as word elements, marked where a line or paragraph mark
// or a hyphen stood, then verified (1) or run through kind 14 (26).
#include <cstring>

#include "analysis/state.h"
#include "context/context.h"
#include "qvx/lexkern/status.h"
#include "tokenizer.h"

namespace qvx::lex {
namespace {

// Turns running text into an array of word elements in the caller's reply area and, except for
// function 256, runs the word service over that array in place. The breaker cuts the text,
// writeElement keeps the words, and the delimiters and line marks between them only move a small
// mark state. What follows a word is known only later, so its flags are completed when the next
// word is written. The writer's state stays in the context, which lets a continuation request
// resume where the full area stopped the last one.
constexpr uint16_t kSpellFlagChanged = 83;
constexpr uint16_t kArticleFlagChanged = 2;
namespace elements { constexpr uint16_t kOtherElement = 15; }
namespace elements { constexpr uint16_t kHyphenCode = 28; }
constexpr uint16_t kSpecialCode = 112;
constexpr uint16_t kLangHyphenAfterMark = 16077;
constexpr uint8_t kWordClasses = 1 | 2 | 4;

// Marks of a word element on what follows it.
constexpr uint8_t kMarkContinues = 0x80;
// The marks share bits: 0xA0 is 0x80 with 0x20, 0xC0 is 0x80 with 0x40, and 0xE0 holds all three.
constexpr uint8_t kMarkHyphenBreak = 0xA0;
constexpr uint8_t kMarkLine = 0xC0;
constexpr uint8_t kMarkHyphenLine = 0xE0;
constexpr uint8_t kMarkAfterDelimiter = 0x10;

// Mark states of the writer.
constexpr uint8_t kStateSpecialEnd = 1;
constexpr uint8_t kStateSpecialAgain = 2;
constexpr uint8_t kStateHyphen = 3;
constexpr uint8_t kStateLine = 4;
constexpr uint8_t kStateHyphenLine = 5;
constexpr uint8_t kStateHyphenAfterLine = 6;

struct Writer {
  ElementWriter& w;
  uint32_t hyphen;   // the page's byte of the hyphen code (0: none)
  uint32_t special;  // the page's byte of code 112 (0: none)
  uint16_t language;
};

uint32_t byteOfCode(Context& ctx, uint16_t code) {
  return ctx.ops->engine.codeBytes(ctx)[code];
}

// A word at the end of the text has ending 0, which must not match a page that lacks the character
// and so has byte 0.
bool isChar(uint32_t ch, uint32_t byte) { return byte != 0 && ch == byte; }

// Completes the flags of the word before the one about to be written. With the hyphen as its own
// piece, "foo-bar" gives foo 0xA0, while "foo- bar" gives it nothing because the hyphen has a
// trail. A word cut into parts inside one break gets 0x80 on each part but the last.
void markLastWord(ElementWriter& w) {
  if (w.lastInBreak) w.lastInBreak->lx_input_f |= kMarkContinues;
  if (!w.lastWord) return;
  uint8_t& f = w.lastWord->lx_input_f;
  switch (w.markState) {
    case kStateSpecialAgain:
      if (w.prevTrail == 0) f |= kMarkContinues;
      break;
    case kStateHyphen:
    case kStateHyphenAfterLine:
      if (w.prevTrail == 0) f |= kMarkHyphenBreak;
      break;
    case kStateLine: f |= kMarkLine; break;
    case kStateHyphenLine: f |= kMarkHyphenLine; break;
    default: break;
  }
}

uint16_t writeElement(Context&, const Piece& p, void* state) {
  Writer& wr = *static_cast<Writer*>(state);
  ElementWriter& w = wr.w;
  // Tested before the kind of piece is known, so even a delimiter reports a full area.
  if (w.count >= w.capacity) return kTokFull;
  if (p.classes & kWordClasses) {
    markLastWord(w);
    LX_ELEMENT& e = w.base[w.count++];
    // Points into the caller's text, which must stay in place as long as the elements are used.
    e.lx_data_p = const_cast<unsigned char*>(p.start);
    e.lx_data_len = p.length;
    e.lx_rc = 0;
    e.lx_input_f = w.nonWord ? kMarkAfterDelimiter : 0;
    // Holds the character that ended the word, narrowed to a byte, and not the number of blanks.
    e.lx_trail = static_cast<LX_UCHAR>(p.ending);
    e.lx_databyte = 0;
    w.nonWord = false;
    w.markState = isChar(p.ending, wr.hyphen) || isChar(p.ending, wr.special) ? kStateSpecialEnd : 0;
    w.lastWord = w.lastInBreak = &e;
  } else if (p.type == tok::kTypeText && p.length > 0) {
    w.nonWord = true;
    uint8_t next = 0;
    // Only a single byte can carry the state on; "--" or another delimiter resets it to 0.
    if (p.length == 1) {
      uint32_t ch = *p.start;
      bool hyphen = isChar(ch, wr.hyphen);
      if (hyphen && (w.markState == kStateSpecialEnd || w.markState == kStateSpecialAgain) &&
          w.prevTrail == 0)
        next = kStateHyphen;
      else if (hyphen && w.markState == kStateLine && wr.language == kLangHyphenAfterMark)
        next = kStateHyphenAfterLine;
      else if (isChar(ch, wr.special) && w.markState == kStateSpecialEnd && w.prevTrail == 0)
        next = kStateSpecialAgain;
    }
    w.markState = next;
  }
  w.prevTrail = p.trail;
  return kTokOk;
}

// For "foo-", a line mark and "bar", the state goes from 1 at foo to 3 at the hyphen and 5 here,
// and foo gets 0xE0 once bar is written. A line mark straight after a word gives 0 and so leaves
// no mark.
uint8_t afterLineMark(uint8_t state) {
  if (state == kStateSpecialAgain) return kStateLine;
  if (state == kStateHyphen) return kStateHyphenLine;
  return 0;
}

// Breaks elements into word elements until the area is full (76), the text
// ends (45) or a fault.
uint16_t writeWords(Context& ctx, Writer& wr) {
  for (;;) {
    uint16_t rc = kTokOk;
    uint8_t type = NlpPeekElementType(ctx, rc);
    if (rc == kTokEnd || rc == kRcNoData) return rc;
    if (type != 1) {
      if (type < 2 || type > kTypeElementMark) return elements::kOtherElement;
      NlpSkipElement(ctx);
      if (type == kTypeLineMark) wr.w.markState = afterLineMark(wr.w.markState);
      continue;
    }
    // What a break that does not fit gave out is taken back, so the
    // continuation starts again with the word that did not fit.
    TokPos pos = NlpTokPosition(ctx);
    // wr.w refers to the writer kept in the context, so assigning the copy back also resets what a
    // continuation starts from.
    ElementWriter saved = wr.w;
    wr.w.lastInBreak = nullptr;
    rc = NlpBreakPiece(ctx, writeElement, &wr);
    if (rc == kTokFull) {
      NlpSetTokPosition(ctx, pos);
      wr.w = saved;
      return rc;
    }
    if (rc != kTokOk && rc != kTokSplit) return rc;
  }
}

// Verification or kind 14 over the delivered word elements.
uint16_t runOverWords(LX_CB& cb, Context& ctx, uint32_t count, bool textCont) {
  // Works on a copy of the request, so only what the service writes through the element pointer
  // reaches the caller's reply. The reply area is cleared in the copy because it now holds the
  // input.
  LX_CB words = cb;
  words.lx_elt_format = 1;
  words.lx_rqst_type = 0;
  words.lx_elements_p = static_cast<LX_ELEMENT*>(cb.lx_reply_p);
  words.lx_elements_ct = static_cast<LX_USHORT>(count);
  words.lx_txt_cont_f = textCont ? 1 : 0;
  words.lx_reply_p = nullptr;
  words.lx_reply_size = 0;
  const WordServices& w = ctx.ops->words;
  uint16_t rc = cb.lx_func_code == 1 ? w.verify(words, ctx) : w.func26(words, ctx);
  return rc;
}

}  // namespace

uint16_t NlpTokenizeElements(LX_CB& cb, Context& ctx) {
  if (!cb.lx_reply_p) return kRcNoReplyArea;
  if (!ctx.analysis) return kRcNoHandler;
  cb.lx_reply_used = 0;
  cb.lx_delivered_out_units = 0;
  TokState& st = ctx.analysis->tokenizer;
  bool continuation = cb.lx_rqst_type == 1;
  if (!continuation) {
    st.eltFormat = cb.lx_elt_format;
    st.spellVer = cb.lx_spell_ver_f;
    st.artChecker = cb.lx_art_checker_f;
    st.function = cb.lx_func_code;
  } else if (st.function != 256) {
    // The words of one text must all be handled under the same flags, so a continuation may not
    // change them; function 256 runs no word service and skips the test.
    if (cb.lx_art_checker_f != st.artChecker) return kArticleFlagChanged;
    if (cb.lx_spell_ver_f != st.spellVer) return kSpellFlagChanged;
  }
  bool textCont = continuation || cb.lx_txt_cont_f == 1;
  if (!continuation) {
    if (!cb.lx_elements_p || cb.lx_elements_ct == 0) return kRcNoElements;
    if (uint16_t rc = NlpOpenTokText(ctx, cb.lx_elements_p, cb.lx_elements_ct); rc != kTokOk)
      return rc;
    st.out = {};
  } else if (!st.iter) {
    return kRcNoContinuation;
  }
  ElementWriter& w = st.out;
  w.base = static_cast<LX_ELEMENT*>(cb.lx_reply_p);
  w.capacity = cb.lx_reply_size / sizeof(LX_ELEMENT);
  w.count = 0;
  // A continuation may bring another reply area, so pointers into the last one are dropped, while
  // the mark state and trail carry over.
  w.lastWord = w.lastInBreak = nullptr;
  Writer wr{w, byteOfCode(ctx, elements::kHyphenCode), byteOfCode(ctx, kSpecialCode),
            ctx.analysis->language.id};
  uint16_t rc = writeWords(ctx, wr);
  cb.lx_reply_used = static_cast<LX_UINT>(w.count * sizeof(LX_ELEMENT));
  cb.lx_delivered_out_units = w.count;
  if (rc == kTokEnd) {
    cb.lx_cont_reply_f = 0;
    rc = kTokOk;
  } else if (rc == kTokFull) {
    cb.lx_cont_reply_f = 1;
    // Full without a single word means that the area could not take even the first one, and
    // repeating the request with the same size would not advance.
    rc = w.count > 0 ? kTokOk : kTokAreaTooSmall;
  } else {
    return rc;
  }
  if (w.count > 0 && rc == kTokOk && cb.lx_func_code != 256)
    rc = runOverWords(cb, ctx, w.count, textCont);
  return rc;
}

}  // namespace qvx::lex
