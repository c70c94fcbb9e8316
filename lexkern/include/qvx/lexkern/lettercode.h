// The letter code of the linguistic engine (docs/letter-codes.md): its fixed
// tables, word classification and the packed 4-bit word codes.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace qvx::lex {

inline constexpr uint8_t kLetterEnd = 0;
inline constexpr uint8_t kLetterWordMark = 27;   // apostrophe inside a word
inline constexpr uint8_t kLetterInnerMark = 28;  // joins element texts
inline constexpr uint8_t kLetterDigitZero = 64;
inline constexpr uint8_t kLetterDigitNine = 73;
inline constexpr uint8_t kLetterInvalid = 191;   // the blank: never inside a word
inline constexpr uint8_t kCapitalOffset = 128;

inline constexpr uint8_t kClassOther = 1;
inline constexpr uint8_t kClassVowel = 4;
inline constexpr uint8_t kClassConsonant = 8;

// A small letter that has a capital (the capital is the code plus 128).
bool isSmallWithCapital(uint8_t code);
bool isCapital(uint8_t code);
// A small letter that tells the word's case: one with a capital of its own.
// A letter without one (ß, dotless ı) is caseless, so "STRAßE" is a word of
// capitals; the word classification and the input step's case flags both
// go by this.
bool countsAsSmall(uint8_t code);

// The fixed 256-entry tables, one entry per letter code.
using LetterTable = std::array<uint8_t, 256>;
extern const LetterTable kSmallMap;
extern const LetterTable kCapitalMap;
extern const LetterTable kLetterClass;
extern const LetterTable kCacheBucket;
extern const LetterTable kShiftMapA;   // the form generator's letter shifts
extern const LetterTable kShiftMapB;
// Accented letters to their base letters, case kept (word normalisation).
extern const LetterTable kAccentMap;

struct WordCase {
  bool capitalFirst;
  bool capitalLater;
  bool smallPresent;
};
WordCase classifyWord(const uint8_t* codes, size_t length);

// Decimal value of the leading digit codes; 0 when the first code is no digit.
uint16_t numberFromDigits(const uint8_t* codes);

// Packs codes 1-16 two to a byte and ends with 0: the number of bytes written
// (terminator included; 0 for an empty word, nothing written). An odd last
// code is not packed. out needs count / 2 + 1 bytes.
size_t packWord(const uint8_t* codes, size_t count, uint8_t* out);
// Unpacks byteCount packed bytes into at most 64 codes (0-terminated, so
// codes needs 65 bytes), first two exchanged; *count takes the number.
// 73 when fewer than 37 codes result, else 87.
uint16_t unpackWord(const uint8_t* packed, size_t byteCount, uint8_t* codes, size_t* count);
// The most codes an unpacked word may have for the look-ups (18 bytes, nine
// double-byte characters).
inline constexpr size_t kMaxPackedCodes = 36;
inline constexpr size_t kMaxWordCodes = 64;  // letter codes of a word the engine takes

}  // namespace qvx::lex
