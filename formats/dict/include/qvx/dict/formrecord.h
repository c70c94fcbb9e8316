// The form record of a binary dictionary (docs/dictionary-format.md, "Form
// record"): the field offsets and reserved pattern bytes that the dictionary
// compiler writes and the word-form rules read.
#pragma once
#include <cstddef>
#include <cstdint>

namespace qvx::lex::formfmt {

// The record is the version section: its "V1.0" mark and the NUL (the high
// byte of the section's block count) are the record's tag.
inline constexpr uint8_t kTag[5] = {0xE5, 0xF1, 0x4B, 0xF0, 0x00};
inline constexpr size_t kTagSize = 5;

enum Field : uint16_t {
  kStartStates = 6,   // four signed bytes: passes 1-4, -1 ends the chain
  kIndexCount = 11,   // entries of the first-letter index (its end mark not counted)
  kClassTable = 12,   // 16-bit offset of the class table
  kLetterIndex = 16,  // 16-bit offset of the first-letter index
};
inline constexpr size_t kHeadSize = 18;
inline constexpr size_t kIndexEntry = 4;  // the letter, a 24-bit offset of its first rule
inline constexpr int kPasses = 4;

// Pattern bytes. The letters "?", "p" and "u" of a rule program stand for
// any letter, a separator and the word's edge; as raw bytes they would
// collide with letter codes, so the record carries them as three byte
// values that are no letter code of the charter.
inline constexpr uint8_t kClassMark = 255;  // followed by a class number (from 1)
inline constexpr uint8_t kAnyLetter = 240;
inline constexpr uint8_t kSeparator = 241;
inline constexpr uint8_t kEdge = 242;
// A class's flag byte: it may also match nothing.
inline constexpr uint8_t kClassOptional = 1;
// The letter codes a separator matches (besides the word's edge).
inline constexpr uint8_t kSeparatorCodes[] = {27, 28, 63, 75, 112, 127, 191};
// Content flag (header byte 1) of a dictionary that carries a form record.
inline constexpr uint8_t kContentFormFlag = 128;
// State bytes above this need an exact match; at or below it, 0 matches too.
inline constexpr uint8_t kLowStates = 49;

}  // namespace qvx::lex::formfmt
