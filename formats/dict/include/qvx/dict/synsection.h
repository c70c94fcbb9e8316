// The synonym section of a binary dictionary (docs/dictionary-format.md,
// "Section 4: synonyms"): the offsets and codes its writer and reader share.
#pragma once
#include <cstddef>
#include <cstdint>

namespace qvx::lex::synfmt {

// Content byte flag (and the slot's flags word): the dictionary has a
// synonym section in further section 4.
inline constexpr uint8_t kContentSynonyms = 4;

// Dictionary header: the section's first block and the number of its head
// blocks; a record block's file number is their sum plus its index position.
inline constexpr size_t kFirstBlockField = 122;
inline constexpr size_t kHeadBlocksField = 124;

// The section's head (its first blocks); numbers big-endian.
inline constexpr size_t kHeadBlocks = 0;    // u16: blocks of the head
inline constexpr size_t kInflection = 2;    // 4 bytes, all zero: no inflection data
inline constexpr size_t kIndexCount = 6;    // u16: index entries (one per record block)
inline constexpr size_t kLetters = 8;       // 30 codes: the letter table of text items
inline constexpr size_t kOwnLetters = 38;   // 30 codes: that of extended text items
inline constexpr size_t kIndexAt = 68;      // 3-byte starting word numbers
inline constexpr size_t kLetterTableSize = 30;
inline constexpr size_t kIndexEntrySize = 3;

// Record codes (4-bit, high nibble first).
inline constexpr uint8_t kLastFlag = 8;     // last group / last item
inline constexpr uint8_t kCodeMask = 7;
inline constexpr uint8_t kPosEscape = 7;    // part of speech 7 + the next code
inline constexpr uint8_t kItemEscape = 15;  // the item's escape flag; the head follows

enum ItemKind : uint8_t {
  kPlain0 = 0, kPlain3 = 3, kAttributed = 4, kReference = 5, kText = 6, kExtended = 7,
};
enum SubKind : uint8_t {
  kSubNumber = 6, kSubText8 = 8, kSubText10 = 10, kSubClose12 = 12, kSubClose14 = 14,
};

// Lead bytes an escaped text item may begin with.
inline constexpr uint8_t kLeadLabel = 3;    // mark-up level with a label; word-part lead
inline constexpr uint8_t kLeadPart4 = 4;
inline constexpr uint8_t kLeadPart21 = 21;
inline constexpr uint8_t kLeadTag = 25;     // mark-up level with a tag

// Part-of-speech codes the compiler writes (the group codes lx_syn_pos filters).
inline constexpr uint8_t kPosNoun = 1;
inline constexpr uint8_t kPosVerb = 2;
inline constexpr uint8_t kPosAdjective = 3;
inline constexpr uint8_t kPosAdverb = 4;
inline constexpr uint8_t kPosOther = 5;

inline constexpr size_t kMaxText = 64;  // letters of one text item (and of a joined synonym)
inline constexpr size_t kMaxRecordItems = 128;  // distinct synonyms of a record, pieces of a synonym

}  // namespace qvx::lex::synfmt
