// The word section of a binary dictionary (docs/dictionary-format.md): the
// field offsets of its header and the fixed sizes that the dictionary
// compiler and the word-analysis engine share.
#pragma once
#include <cstddef>
#include <cstdint>

namespace qvx::lex::wordfmt {

// The word section's tables live in further section 6; its header starts
// the section and every table offset counts from the section's first byte.
inline constexpr int kTablesSection = 6;
inline constexpr size_t kHeaderSize = 160;
// "WRD1" in EBCDIC.
inline constexpr uint8_t kMark[4] = {0xE6, 0xD9, 0xC4, 0xF1};

enum Field : uint16_t {
  kMaxWordLength = 74,   // longest word of the section
  kBlockSize = 78,       // equals the file's block size
  kFirstBlock = 80,      // file block of the first word block
  kBlockCount = 82,      // word blocks
  kLetterTable = 84,     // 30 letter codes of the nibble letter coding
  kAlphabetMap = 86,     // 256 bytes: small letter code -> sort value
  kEntryCount = 88,      // 32 bits: entries of all word blocks
  kFirstLetters = 92, kFirstLetterCount = 94,  // 8-byte records, the last one closing
  kKeyIndex = 96, kKeySize = 100,              // one record per word block
  kEndings = 102, kEndingCount = 104,          // 16-bit offsets of ending records
  kStemClasses = 106, kStemClassCount = 108,   // 16-bit offsets of stem-class lists
  kStopList = 132, kStopListEnd = 134, kStopKeyLength = 136,
};

inline constexpr size_t kLetterTableSize = 30;
inline constexpr size_t kFirstLetterRecord = 8;
inline constexpr size_t kKeyPositionSize = 4;   // after the key in a key index record
inline constexpr uint16_t kGroupStartsBlock = 6; // first-letter value: the group opens its block
inline constexpr size_t kIndexPointSize = 3;
inline constexpr size_t kIndexPoints = 3;
inline constexpr size_t kBlockTail = kIndexPointSize * kIndexPoints;
inline constexpr size_t kStopLetters = 32;

// Change byte of an ending record.
inline constexpr uint8_t kChangeDouble = 16;     // doubles the last letter
inline constexpr uint8_t kChangeDropBefore = 32; // removes the letter before the last

}  // namespace qvx::lex::wordfmt
