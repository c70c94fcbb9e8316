// The tokenizer inside the library: language set-up, the boundary rule, the
// word breaker, the element road (1, 26, 256), the token road (257-259) and
// the token-stream pass.
#pragma once
#include <cstdint>

#include "analysis/tokens/tokens.h"
#include "qvx/lexkern/lxcb.h"
#include "tokstate.h"

namespace qvx::lex {

struct Context;

// Answers shared by the tokenizer's steps.
inline constexpr uint16_t kTokOk = 73;
inline constexpr uint16_t kTokNothing = 74;
inline constexpr uint16_t kTokMoreUnits = 71;
inline constexpr uint16_t kTokEnd = 45;
inline constexpr uint16_t kTokFull = 76;
inline constexpr uint16_t kTokAreaTooSmall = 93;
inline constexpr uint16_t kTokSplit = 0x8001;
inline constexpr uint16_t kTokUnitEnds = 52;
inline constexpr uint16_t kTokUnitCut = 0x8005;
inline constexpr uint16_t kTokUnitStartMet = 0x8006;
inline constexpr uint16_t kTokCandidate = 0x8008;
inline constexpr uint16_t kTokClosing = 0x8009;

// Classes of the delimiter table.
inline constexpr uint16_t kClassDigit = 4;
inline constexpr uint16_t kClassDelimiter = 8;
inline constexpr uint16_t kClassBlank = 9;
inline constexpr uint16_t kClassWide = 256;

// Property identifiers the tokenizer sets.
inline constexpr uint16_t kPropAbbreviation = 0x2001;
inline constexpr uint16_t kPropUnitCut = 0x2031;
inline constexpr uint16_t kPropUnitElement = 0x3012;
inline constexpr uintptr_t kAbbrevFromSpelling = 0x1100;

// Token types of units.
inline constexpr uint16_t kTypeLineMark = 2;
inline constexpr uint16_t kTypeUnitStart = 3;
inline constexpr uint16_t kTypeUnitMark = 4;
inline constexpr uint16_t kTypeElementMark = 5;

inline constexpr uint16_t kLangGreek = 5942;
inline constexpr uint16_t kLangJapanese = 10564;

// --- language set-up (language.cpp) ---
uint16_t NlpSetTokLanguage(Context& ctx, uint16_t language);
// Frees the Chinese block's buffers (and with `whole` the block).
void NlpFreeTokLanguage(Context& ctx, int whole);
void NlpFreeJpnBlock(Context& ctx);
// Everything the tokenizer holds for the context (context end).
void NlpFreeTokenizer(Context& ctx);
// The languages that end sentences without a following blank.
bool isEastAsian(uint16_t language);

// --- boundary rule (boundary.cpp) ---
// Whether c (class C, between p of class P and n of class N) delimits; the
// pair state is read, reset and set as the rule says.
bool NlpIsBoundary(uint16_t P, uint16_t C, uint16_t N, uint32_t p, uint32_t c, uint32_t n,
                   uint32_t& pairState);
// Class of a character of the current page (a byte or a two-byte value).
uint16_t NlpCharClass(Context& ctx, uint32_t ch);

// --- word breaker (breaker.cpp) ---
struct Piece {
  uint16_t type;
  uint16_t trail;
  const unsigned char* start;
  uint16_t classes;
  uint16_t length;
  uint32_t ending;  // the character at which it ended (0 at the end)
  uint16_t flags;
};
using DeliveryStep = uint16_t (*)(Context& ctx, const Piece& piece, void* state);

// Opens the iterator over a new element list (position at its start).
uint16_t NlpOpenTokText(Context& ctx, const LX_ELEMENT* elements, uint16_t count);
TokPos NlpTokPosition(Context& ctx);
void NlpSetTokPosition(Context& ctx, const TokPos& pos);
// The type of the element the next character lies in (0 at the end), the
// iterator left where it was; rc gets the iterator's answer for it.
uint8_t NlpPeekElementType(Context& ctx, uint16_t& rc);
// Consumes the next character (of a non-text element) and answers its
// element's index.
uint32_t NlpSkipElement(Context& ctx);
uint16_t NlpBreakPiece(Context& ctx, DeliveryStep step, void* state);
uint16_t NlpBreakToken(Context& ctx, tok::TokenRecord*& out);
// Where the breaker was after a token it made (false when not remembered).
bool NlpPosAfterToken(Context& ctx, const tok::TokenRecord* token, TokPos& pos);
// The position just before the character at `text`, read on from `from`
// (false when the text ends first); the breaker's own position is kept.
bool NlpTokPositionAt(Context& ctx, const TokPos& from, const unsigned char* text, TokPos& out);

// --- element road (elements.cpp) and token road (tokenize.cpp) ---
uint16_t NlpTokenizeElements(LX_CB& cb, Context& ctx);
uint16_t NlpTokenize(LX_CB& cb, Context& ctx, void*& firstToken, bool& more);

// --- token-stream pass (stream.cpp, sentence.cpp) ---
struct StreamRequest {
  const uint8_t* dictTokens;
  uint16_t dictCount;
  const uint8_t* abbrTokens;
  uint16_t abbrCount;
};
uint16_t NlpStreamUnit(Context& ctx, const StreamRequest& rq, tok::TokenRecord* start,
                       tok::TokenRecord*& unitFirst, tok::TokenRecord*& unitLast);
// The next token after `token` (taking new ones from the breaker at the end
// of the list) that is of `type`, or of any type but 8 when `type` is 0.
uint16_t NlpNextTokenOfType(Context& ctx, tok::TokenRecord* token, uint16_t type,
                            tok::TokenRecord*& out);
// The previous token of `type` (0: any but 8); 0x8006 at a unit start.
uint16_t NlpPrevTokenOfType(Context& ctx, tok::TokenRecord* token, uint16_t type,
                            tok::TokenRecord*& out);
uint16_t NlpFirstCode(Context& ctx, const tok::TokenRecord& token);
bool NlpIsClosingCode(uint16_t code, const tok::TokenRecord& sentenceEnd);
bool NlpIsSentenceEndCode(Context& ctx, uint16_t code);
// The sentence-end test of a delimiter token: 73 no end, 52 the unit ends
// (with `last` the unit's last token).
uint16_t NlpSentenceEnd(Context& ctx, const StreamRequest& rq, tok::TokenRecord* delimiter,
                        tok::TokenRecord*& last);

}  // namespace qvx::lex
