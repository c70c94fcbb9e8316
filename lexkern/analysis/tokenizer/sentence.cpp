// Whether a delimiter ends the sentence: sentence-end and closing codes,
// abbreviations found in the request's abbreviation dictionaries or by the
// spelling test, and initials.
#include <cstring>

#include "analysis/wordanswer.h"
#include "analysis/state.h"
#include "context/context.h"
#include "qvx/lexkern/status.h"
#include "tokenizer.h"

namespace qvx::lex {

using tok::TokenRecord;

namespace {

constexpr uint16_t kFullStop = 63;
constexpr uint16_t kWideFullStop = 513;
constexpr uint16_t kExclamation = 207;
constexpr uint16_t kApostrophe = 27;
constexpr uint16_t kClosingParenthesis = 156;
constexpr uint16_t kQuote = 127;
constexpr uint16_t kHyphen = 28;
constexpr uint16_t kSpecial = 112;
constexpr uint16_t kInvertedQuestion = 185;
constexpr uint16_t kInvertedExclamation = 186;
constexpr uint16_t kWideBlank = 539;
constexpr uint16_t kLastWideSentenceEnd = 516;
constexpr uint16_t kLastWideDelimiter = 537;
constexpr uint16_t kWideClosing = 258;
constexpr uint16_t kFirstWideClosing = 517;
constexpr uint16_t kLastWideClosing = 529;
constexpr uint16_t kFault = 86;
constexpr uint16_t kLookupFunction = 24;
constexpr uint16_t kVerifyFunction = 1;
constexpr size_t kShortWord = 20;
constexpr uint16_t kMaxSpellTest = 6;
constexpr uint16_t kNoPunct = 256;  // a double-byte character without a punctuation code

bool eastAsian(Context& ctx) { return isEastAsian(ctx.analysis->language.id); }

// The order matters: 539 lies above the delimiter range and 513 to 537 above 256, so both must be
// answered before the general wide test. What remains is below 256 and can index the engine's
// delimiter table.
uint16_t classOfCode(Context& ctx, uint16_t code) {
  if (code == kWideBlank) return kClassBlank;
  if (code >= kWideFullStop && code <= kLastWideDelimiter) return 136;
  if (code >= 256) return kClassWide;
  return ctx.ops->engine.delimTable(ctx)[code];
}

// A request block of its own for one word element.
LX_CB wordRequest(Context& ctx, uint16_t function, LX_ELEMENT& element, const uint8_t* tokens,
                  uint16_t count) {
  LX_CB cb;
  std::memset(&cb, 0, sizeof cb);
  cb.lx_func_code = function;
  cb.lx_serv_area_p = ctx.handle;
  cb.lx_elt_format = 1;
  cb.lx_elements_p = &element;
  cb.lx_elements_ct = 1;
  cb.lx_lang_code = ctx.analysis->language.id;
  cb.lx_num_cpg = ctx.ops->engine.codePage(ctx);
  cb.lx_dict_tkns_ct = count;
  std::memcpy(cb.lx_dict_tkns, tokens, count);
  return cb;
}

// The word's text with the delimiter's appended, NUL-terminated: in the
// caller's buffer when it fits, else in a block of its own (null: none).
struct WordText {
  explicit WordText(Context& c) : ctx(c) {}
  ~WordText() {
    if (text != small) ctx.ops->engine.free(text);
  }
  Context& ctx;
  unsigned char small[kShortWord];
  // Points into the object itself until copyWord needs more room, so a WordText goes by reference:
  // a copy would still point at the buffer of the first.
  unsigned char* text = small;
  uint16_t wordLength = 0;
  uint16_t length = 0;
};

bool copyWord(Context& ctx, const TokenRecord& word, const TokenRecord& delimiter, WordText& out) {
  uint16_t w = tok::tokenLength(ctx, word, tok::kSelectAll);
  uint16_t d = tok::tokenLength(ctx, delimiter, tok::kSelectAll);
  size_t size = static_cast<size_t>(w) + d + 1;
  if (size > kShortWord) {
    uint16_t rc = 0;
    out.text = static_cast<unsigned char*>(ctx.ops->engine.alloc(ctx, "WordText", size, &rc));
    if (!out.text) {
      out.text = out.small;
      return false;
    }
  }
  tok::NlpTokenText(ctx, word, out.text, static_cast<uint32_t>(w + 1), tok::kSelectAll);
  tok::NlpTokenText(ctx, delimiter, out.text + w, static_cast<uint32_t>(d + 1), tok::kSelectAll);
  out.wordLength = w;
  out.length = static_cast<uint16_t>(w + d);
  return true;
}

// After an abbreviation the following tokens decide whether it ends the
// sentence too.
bool endsAfterAbbreviation(Context& ctx, TokenRecord* delimiter) {
  TokenRecord* next = nullptr;
  if (NlpNextTokenOfType(ctx, delimiter, 0, next) != kTokOk) return true;
  if (next->type == kTypeUnitStart || next->type == kTypeUnitMark) return true;
  TokenRecord* word = next;
  if (next->type == kTypeLineMark) {
    TokenRecord* after = nullptr;
    if (NlpNextTokenOfType(ctx, next, 0, after) == kTokOk && after->type == kTypeLineMark)
      return true;
  }
  if (next->type != tok::kTypeText && NlpNextTokenOfType(ctx, next, tok::kTypeText, word) != kTokOk)
    return true;
  uint16_t code = NlpFirstCode(ctx, *word);
  if (code == kInvertedQuestion || code == kInvertedExclamation ||
      NlpIsClosingCode(code, *delimiter))
    return true;
  if (delimiter->trail == 0 && next->type == tok::kTypeText) return false;
  // Class 1 on the first character of the following word keeps the sentence open; with another
  // class the abbreviation's stop also closes the sentence.
  return classOfCode(ctx, code) != 1;
}

// The abbreviation test of a full stop: `ends` answers whether the sentence
// ends there; an abbreviation or an initial is marked on both tokens.
uint16_t abbreviationTest(Context& ctx, const StreamRequest& rq, TokenRecord* delimiter, bool& ends) {
  ends = true;
  TokenRecord* word = nullptr;
  // Meeting the unit's start is not kTokOk either, so a stop with no word before it in the unit
  // ends the sentence untested.
  if (NlpPrevTokenOfType(ctx, delimiter, 0, word) != kTokOk) return kTokOk;
  if (eastAsian(ctx)) {
    // No dictionary is asked here: a word with one of the bits 1, 2 or 4 in its content keeps the
    // sentence open. A content of 12, digits with a full stop, has 12 & 7 = 4, so ends becomes
    // false.
    ends = (word->content & (1 | 2 | 4)) == 0;
    return kTokOk;
  }
  if (word->type != tok::kTypeText || word->trail > 0 || (word->flags & 2) ||
      (word->content & kClassDelimiter))
    return kTokOk;
  TokenRecord* before = nullptr;
  if (NlpPrevTokenOfType(ctx, word, tok::kTypeText, before) == kTokOk) {
    uint16_t code = NlpFirstCode(ctx, *before);
    if (code == kHyphen || code == kSpecial) return kTokOk;
  }
  WordText text(ctx);
  if (!copyWord(ctx, *word, *delimiter, text)) return kTokFull;
  bool abbreviation = false;
  bool fromSpelling = false;
  bool initial = false;
  // The dictionaries are asked for the word with its stop, since length covers both texts; the
  // spelling test below passes wordLength and leaves the stop out.
  if (text.wordLength >= 2 && rq.abbrCount > 0) {
    LX_ELEMENT element{};
    element.lx_data_p = text.text;
    element.lx_data_len = text.length;
    element.lx_type = 1;
    LX_CB cb = wordRequest(ctx, kLookupFunction, element, rq.abbrTokens, rq.abbrCount);
    uint16_t rc = lookupWord(ctx, cb);
    if (rc == kFault) return rc;
    abbreviation = rc == kWordFound;
  }
  if (!abbreviation) {
    // One byte before the stop and at most one blank after it make an initial, whatever the
    // dictionaries hold: in "J. Smith" the sentence goes on, while two blanks after the stop leave
    // it a normal sentence end.
    if (text.wordLength == 1 && delimiter->trail <= 1) {
      initial = true;
    } else if (text.wordLength >= 2 && text.wordLength <= kMaxSpellTest && rq.abbrCount > 0 &&
               rq.dictCount > 0) {
      LX_ELEMENT element{};
      element.lx_data_p = text.text;
      element.lx_data_len = text.wordLength;
      element.lx_type = 1;
      LX_CB cb = wordRequest(ctx, kVerifyFunction, element, rq.dictTokens, rq.dictCount);
      // A short word the dictionaries do not know is taken for an
      // abbreviation; a fault of the engine is no answer about the word.
      uint16_t rc = verifyWords(ctx, cb);
      if (rc == kFault) return rc;
      abbreviation = fromSpelling = rc == kWordNotFound || rc == kWordNoMatch;
    }
  }
  if (!abbreviation && !initial) return kTokOk;
  // An initial is answered without looking ahead and does not end the sentence; an abbreviation
  // can, depending on what follows.
  ends = !initial && endsAfterAbbreviation(ctx, delimiter);
  for (uint32_t guard = 0; guard < tok::kMaxWalk; ++guard) {
    TokenRecord* between = nullptr;
    // NlpPrevTokenOfType passed over shift tokens to find the word. They are joined to it here, so
    // that the word stands directly before the delimiter when both are marked. The join also gives
    // back in word the token to go on from.
    if (tok::NlpNextTokenOf(ctx, word, between) != kTokOk || between == delimiter) break;
    if (tok::NlpJoinTokens(ctx, word, between, word) != kTokOk) return kTokFull;
  }
  uint16_t rc = tok::NlpAddProperty(ctx, word, kPropAbbreviation,
                                    fromSpelling ? kAbbrevFromSpelling : 0, 2);
  if (rc == kTokOk) rc = tok::NlpAddProperty(ctx, delimiter, kPropAbbreviation, 0, 2);
  return rc;
}

}  // namespace

uint16_t NlpFirstCode(Context& ctx, const TokenRecord& token) {
  // Code 0 answers for an empty piece, such as one that only carries the blanks after a shift-in,
  // so callers need no test of their own.
  if (!token.text || token.length == 0) return 0;
  const EngineServices& engine = ctx.ops->engine;
  if ((token.flags & 2) && token.length >= 2) {
    // A double-byte mark has the library's punctuation code (513-529) that
    // the sentence-end and closing tests know; other characters keep their
    // two bytes, which no test takes for a mark.
    uint32_t ch = static_cast<uint32_t>(token.text[0]) << 8 | token.text[1];
    uint16_t punct = engine.charPunct(ctx, ch);
    return punct != kNoPunct ? punct : static_cast<uint16_t>(ch);
  }
  return engine.charCodes(ctx)[token.text[0]];
}

// A quote closes when it follows the sentence end directly; after a blank it may open the next
// sentence and does not count. The other codes close in either case.
bool NlpIsClosingCode(uint16_t code, const TokenRecord& sentenceEnd) {
  return code == kApostrophe || code == kClosingParenthesis || code == kWideClosing ||
         (code >= kFirstWideClosing && code <= kLastWideClosing) ||
         (code == kQuote && sentenceEnd.trail == 0);
}

bool NlpIsSentenceEndCode(Context& ctx, uint16_t code) {
  return code == kExclamation || code == kFullStop || (code >= kWideFullStop && code <= kLastWideSentenceEnd) ||
         code == ctx.analysis->language.sentenceEnd;
}

// Answers kTokUnitEnds with last on the final token of the sentence, or kTokOk when the sentence
// goes on. In that case last is untouched, so the caller must have set it before. Other codes are
// failures.
uint16_t NlpSentenceEnd(Context& ctx, const StreamRequest& rq, TokenRecord* delimiter,
                        TokenRecord*& last) {
  uint16_t code = NlpFirstCode(ctx, *delimiter);
  if (!NlpIsSentenceEndCode(ctx, code)) return kTokOk;
  TokenRecord* next = nullptr;
  uint16_t rc = NlpNextTokenOfType(ctx, delimiter, 0, next);
  if (rc != kTokOk && rc != kTokEnd) return rc;
  bool nextText = rc == kTokOk && next->type == tok::kTypeText;
  // A closing code right after the delimiter ends the sentence even after
  // an ellipsis.
  bool closing = delimiter->trail == 0 && nextText && NlpIsClosingCode(NlpFirstCode(ctx, *next), *delimiter);
  // The breaker keeps repeated stops in one token, so an ellipsis shows as a length: three stops
  // of one byte, or three of two bytes.
  bool ellipsis = (code == kFullStop && delimiter->length == 3) ||
                  (code == kWideFullStop && delimiter->length == 6);
  if (ellipsis && !closing) return kTokOk;
  // Without a blank, a mark directly before text ends nothing, except in East Asian text, where
  // sentences follow each other without blanks. There the next token must not begin with an end
  // mark itself, so of two in a row the second decides.
  bool candidate = !closing && (delimiter->trail > 0 || !nextText ||
                                (eastAsian(ctx) && !NlpIsSentenceEndCode(ctx, NlpFirstCode(ctx, *next))));
  if (!closing && !candidate) return kTokOk;
  bool ends = true;
  // Other end marks, and a stop with a closing code right after it, end the sentence without the
  // abbreviation test.
  if (candidate && (code == kFullStop || code == kWideFullStop)) {
    rc = abbreviationTest(ctx, rq, delimiter, ends);
    if (rc != kTokOk) return rc;
  }
  if (!ends) return kTokOk;
  last = delimiter;
  for (uint32_t guard = 0; guard < tok::kMaxWalk; ++guard) {
    TokenRecord* t = nullptr;
    rc = NlpNextTokenOfType(ctx, last, 0, t);
    if (rc == kTokEnd) break;
    if (rc != kTokOk) return rc;
    // Compares with the delimiter, not with the token before, so a quote after a closing
    // parenthesis still depends on the blanks after the stop itself. In "(end.)" the parenthesis
    // becomes the last token.
    if (t->type != tok::kTypeText || !NlpIsClosingCode(NlpFirstCode(ctx, *t), *delimiter)) break;
    last = t;
  }
  return kTokUnitEnds;
}

}  // namespace qvx::lex
