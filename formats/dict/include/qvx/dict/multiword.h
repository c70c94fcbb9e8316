// The multi-word section of a binary dictionary (docs/dictionary-format.md,
// "Multi-word section"): entries of several words and their attributes,
// shared by the compiler that writes it and the engine that reads it.
#pragma once
#include <cstddef>
#include <cstdint>

namespace qvx::lex::multiword {

// Header fields of the dictionary file: where the section lies.
inline constexpr uint16_t kSectionStart = 108;   // 16-bit start block, 0: none
inline constexpr uint16_t kSectionBlocks = 110;  // 16-bit block count
// The content code's flag of a dictionary with multi-word entries.
inline constexpr uint8_t kContentMultiWord = 2;

// The section's head block.
inline constexpr uint8_t kMark[4] = {0xD4, 0xE6, 0xC4, 0xF1};  // "MWD1" in EBCDIC
enum HeadField : uint16_t {
  kEntryCount = 4,    // 16-bit
  kWordBlocks = 6,    // 16-bit: word blocks after the head
  kFlags = 8,         // bit 0: the second look-up step
  kLongestEntry = 9,  // letter codes of the longest entry
  kMostWords = 10,    // words of the entry with the most
};
inline constexpr uint8_t kFlagSecondStep = 1;
inline constexpr size_t kHeadSize = 12;

// A word block: the 24-bit number of its first entry, then the entries.
inline constexpr size_t kBlockFirstEntry = 0;
inline constexpr size_t kBlockEntries = 3;

// Words of an entry are joined by the blank, which no single word holds.
inline constexpr uint8_t kJoin = 191;
inline constexpr size_t kMaxEntry = 255;

// The attribute index block (after the word blocks): the data block count,
// then from byte 11 each data block's first entry number (24-bit).
inline constexpr size_t kIndexCount = 0;
inline constexpr size_t kIndexEntries = 11;

}  // namespace qvx::lex::multiword
