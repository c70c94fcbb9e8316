// What every language handler and step shares: the frame handed down the
// unit, the property ids, the character codes the steps test and the
// helpers that read a token's text as codes.
#pragma once
#include <cstdint>
#include <string>

#include "analysis/tokens/tokens.h"

namespace qvx::lex::hand {

using tok::TokenRecord;

// Answers of the handlers and their steps.
inline constexpr uint16_t kChanged = 73;
inline constexpr uint16_t kNothing = 74;
inline constexpr uint16_t kNothingAtAll = 64;
inline constexpr uint16_t kListEnd = 45;

// Property ids the handlers set (docs/token-properties.md).
namespace prop {
inline constexpr uint16_t kCapitals = 0x3002, kSignJoined = 0x3003, kApostropheEnding = 0x3007,
                          kNegation = 0x3008, kAfterHyphen = 0x3009, kJoinedWord = 0x300A,
                          kAfterHyphenAt = 0x3019, kCapitalised = 0x301A, kWord = 0x3022,
                          kNumber = 0x3023, kDecimalAt = 0x3024, kIrregular = 0x3025,
                          kNumberParts = 0x3026, kHyphenParts = 0x3027, kOrdinal = 0x3029,
                          kOrdinalShort = 0x302A, kOrdinalOdd = 0x302B, kLastDigit = 0x302C,
                          kElided = 0x302F, kRoman = 0x3030, kSlashJoined = 0x3035,
                          kSign = 0x3037;
}  // namespace prop

// Flag bits of a token the handlers set.
inline constexpr uint16_t kFlagWord = 8;
inline constexpr uint16_t kFlagJoinedWord = 16;
inline constexpr uint16_t kFlagAfterHyphen = 32;

// Character codes of the charter the steps test.
namespace code {
inline constexpr uint16_t kApostrophe = 27, kHyphen = 28, kHyphen2 = 112, kFullStop = 63,
                          kComma = 155, kSlash = 79, kSlash2 = 190, kSign = 259, kDigit0 = 64,
                          kDigit9 = 73;
}  // namespace code

// Byte-class values of the class table.
inline constexpr uint8_t kClassSmall = 1, kClassCapital = 2, kClassDigit = 4;

struct Frame;
using Handler = uint16_t (*)(Frame& f);

// What a handler gets: the unit (first and last token, both replaced when a
// join or split replaces them), the current token, the row and the code
// page's tables, and the request's dictionaries.
struct Frame {
  Context& ctx;
  TokenRecord* current;
  TokenRecord*& first;
  TokenRecord*& last;
  uint32_t row;
  uint16_t language;
  Handler handler;            // the row's handler (steps run it on parts)
  const uint8_t* classes;     // byte -> class
  const uint16_t* codes;      // byte -> character code
  uint16_t dictCount;
  const uint8_t* dictTokens;
  uint32_t depth = 0;         // nesting of the handler on split-off parts
};

// Code and class of a byte.
inline uint16_t codeOf(const Frame& f, unsigned char b) { return f.codes[b]; }
inline uint8_t classOf(const Frame& f, unsigned char b) { return f.classes[b]; }
inline bool isDigitCode(uint16_t c) { return c >= code::kDigit0 && c <= code::kDigit9; }
inline bool isHyphenCode(uint16_t c) { return c == code::kHyphen || c == code::kHyphen2; }
inline bool isSlashCode(uint16_t c) { return c == code::kSlash || c == code::kSlash2; }
// A capital's small letter; any other code as it is.
uint16_t smallOf(uint16_t c);

// A simple single-byte text token with text: the only kind the steps change.
bool plainText(const TokenRecord* t);
// The token's codes, small letters for capitals when `fold`.
std::u16string codesOf(const Frame& f, const TokenRecord& t, bool fold = false);

// The neighbouring token of type 1 within the unit (null past its ends).
TokenRecord* nextText(Frame& f, TokenRecord* t);
TokenRecord* prevText(Frame& f, TokenRecord* t);

// Adds a property unless the token carries that id already; 73 or 76.
uint16_t addOnce(Frame& f, TokenRecord* t, uint16_t id, uintptr_t value);

// Makes the frame's first and last follow a join that replaced `gone` by
// `kept`.
void followJoin(Frame& f, TokenRecord* a, TokenRecord* b, TokenRecord* joined);

// Makes sure the records a step needs are there before it changes a link:
// takes them and gives them back to the free lists, where the step's joins,
// splits and properties find them. When one is missing the pool is put back
// to `mark` (undoing the text copies taken since) and the answer is false.
bool reserveRecords(Context& ctx, const tok::PoolMark& mark, uint32_t tokens, uint32_t properties);

// A record behind 0x3009, 0x300A or 0x3019 (docs/token-properties.md): a
// text copy of 10 bytes, or null when the pool is full.
unsigned char* newTextRecord(Context& ctx, const unsigned char* text, uint16_t value);
// A text copy of the bytes, or null when the pool is full.
unsigned char* copyText(Context& ctx, const unsigned char* text, size_t length);

// Runs the steps one after the other while each answers 74.
template <typename... Steps>
uint16_t chain(Frame& f, Steps... steps) {
  uint16_t rc = kNothing;
  ((rc = rc == kNothing ? steps(f) : rc), ...);
  return rc;
}

}  // namespace qvx::lex::hand
