// The stored hyphenation of a binary dictionary (docs/dictionary-format.md,
// "Hyphenation sections"): field offsets the compiler and the engine share.
#pragma once
#include <cstddef>
#include <cstdint>

namespace qvx::lex::hyphfmt {

// Further sections that carry the hyphenation data: the gaps (with their
// index, the per-letter ending table and the exception entries) and the
// kinds of the points.
inline constexpr int kGapSection = 7;
inline constexpr int kKindSection = 9;

// Head of the gap section (offsets from its first byte, big-endian).
enum GapHead : uint16_t {
  kIndexCount = 0,     // 16-bit number of gap blocks
  kEndingTable = 2,    // 16-bit offset of the per-letter ending table (0: none)
  kExceptions = 4,     // 16-bit offset of the exception entries (0: none)
  kFirstGapBlock = 6,  // 16-bit block number (from the section's start) of gap block 0
  kIndexEntries = 11,  // 3-byte starting word numbers, one a gap block
};
inline constexpr size_t kIndexEntrySize = 3;

// Hyphen marks between the letters of a word (letter codes).
inline constexpr uint8_t kMarkPoint = 112;      // an ordinary point
inline constexpr uint8_t kMarkKindA = 206;
inline constexpr uint8_t kMarkCompound = 77;    // a compound boundary
inline constexpr uint8_t kMarkKindB = 155;
inline constexpr uint8_t kMarkHyphen = 28;      // the word's own hyphen
// Pattern bytes of the ending table that are no letter.
inline constexpr uint8_t kPatternPoint = 112;
inline constexpr uint8_t kPatternConsonant = 113;
inline constexpr uint8_t kPatternVowel = 114;
// Content-byte flags of a hyphenation companion: the main dictionary leaves
// its hyphenation to its companion (the ".def" file beside it), and the
// companion holds hyphenation for it. Flag 2, which the link would
// otherwise take, marks the multi-word section in this profile.
inline constexpr uint8_t kContentHyphInCompanion = 16;
inline constexpr uint8_t kContentHyphForMain = 1;
// A word's kinds record holds at most this many kinds.
inline constexpr size_t kMaxKinds = 16;

inline bool isMark(uint8_t c) {
  return c == kMarkPoint || c == kMarkKindA || c == kMarkCompound || c == kMarkKindB;
}

}  // namespace qvx::lex::hyphfmt
