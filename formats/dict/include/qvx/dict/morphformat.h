// The morphology sections of a binary dictionary (docs/dictionary-format.md):
// lemma records, base-form references, the category table and the paradigm
// section, as the compiler writes them and the morphology services read them.
#pragma once
#include <cstddef>
#include <cstdint>

namespace qvx::lex::morphfmt {

// Section 2: lemma records, then the base-form reference part.
inline constexpr size_t kLemmaCount = 0;       // 16-bit
inline constexpr size_t kReferencePart = 2;    // 32-bit offset from the section start, 0: none
inline constexpr size_t kLemmaOffsets = 6;     // n 32-bit record offsets
// Profile 2 (wide numbers, for dictionaries of more than 65535 lemmas or of
// many endings): a 32-bit lemma count, the reference part's offset, then the
// record offsets; a byte number is a 24-bit big-endian number instead of
// bytes summed while each is 255, whose size grows with the value.
inline constexpr uint8_t kWideProfile = 2;
inline constexpr size_t kWideLemmaCount = 0;     // 32-bit
inline constexpr size_t kWideReferencePart = 4;  // 32-bit
inline constexpr size_t kWideLemmaOffsets = 8;
// A lemma record: category number, 4-byte paradigm reference, stem length,
// variable letters (count, then pairs of placeholder code and letter), the
// lemma's codes and 0, then the substitution list (a byte not read, a count,
// pairs of pair number and signed position).
inline constexpr size_t kRecordCategory = 0;
inline constexpr size_t kRecordParadigm = 1;
inline constexpr size_t kRecordStemLength = 5;
inline constexpr size_t kRecordVariables = 6;

// The reference part's index block(s): data block count, index block count,
// then from byte 11 the first entry position (24-bit) of every data block.
inline constexpr size_t kRefBlockCount = 0;
inline constexpr size_t kRefIndexBlocks = 2;
inline constexpr size_t kRefValuePart = 4;  // 32-bit offset of the value part, 0: none
inline constexpr size_t kRefPositions = 11;
// The reference value part: an index of the same layout (bytes 4-10 zero),
// whose positions are each block's first entry plus 1, then its blocks.
inline constexpr uint32_t kValueIndexBias = 1;
// A reference's value list holds at most five values.
inline constexpr size_t kMaxRefValues = 5;

// Reference codes of a base-form reference list (one nibble each).
inline constexpr uint8_t kRefValueMask = 3;
inline constexpr uint8_t kRefSecondValue = 4;
inline constexpr uint8_t kRefMore = 8;
// Head codes after the default list.
inline constexpr uint8_t kHeadSizeGiven = 1;
inline constexpr uint8_t kHeadMoreLists = 2;
inline constexpr uint8_t kHeadAddsList = 4;      // a list follows; the defaults still apply
inline constexpr uint8_t kHeadOwnList = 8;       // a list follows and replaces the defaults
inline constexpr uint8_t kHeadRun = kHeadOwnList | kHeadAddsList;

// Section 3: the category table.
inline constexpr size_t kCategoryRows = 2;       // 16-bit row count
inline constexpr size_t kParadigmRefCount = 4;   // 16-bit count of paradigm references
inline constexpr size_t kDirectoryAt = 6;        // 16-bit offset of the descriptor directory, 0: none
inline constexpr size_t kCategoryFirstRow = 8;
inline constexpr size_t kCategoryRowSize = 8;    // 7-byte tag, type byte
inline constexpr size_t kTagSize = 7;
inline constexpr size_t kParadigmRefSize = 4;
inline constexpr uint8_t kRefIndirect = 255;     // first byte of an indirect paradigm reference
inline constexpr size_t kDirectoryRowSize = kTagSize + 2;
inline constexpr size_t kDescriptorRowSize = 6;  // 16-bit form number, 4-byte descriptor
inline constexpr uint8_t kDescriptorEnd = 255;
inline constexpr size_t kDescriptorSize = 4;
// A last row whose tag begins "FF0" (EBCDIC), when it is not the only row,
// names at its bytes 4-5 the paradigm reference (from 1) of the paradigm
// the loader reads ahead; its type byte is 0.
inline constexpr uint8_t kPreloadTag[3] = {0xC6, 0xC6, 0xF0};
inline constexpr size_t kPreloadNumber = 4;
// The loader keeps the read-ahead paradigm decoded in a buffer of 4096
// bytes: a 10-byte head, a 16-bit start per slot and one for the end, a
// 32-bit number per ending. A paradigm that does not fit is damage.
inline constexpr size_t kPreloadBufferSize = 4096;
inline constexpr size_t kPreloadHead = 10;
inline constexpr size_t preloadSize(size_t slots, size_t endings) {
  return kPreloadHead + 2 * (slots + 1) + 4 * endings;
}

// Section 5: the paradigm section. Its first block starts with this head;
// paradigms follow from byte 16, each a 10-byte head and its body inside
// one block (blocks numbered from 1 at the section's first block).
inline constexpr size_t kParadigmCount = 0;      // 16-bit
inline constexpr size_t kEndingTable = 2;        // 32-bit offset from the section start
inline constexpr size_t kPairTable = 6;          // 32-bit offset, 0: no substitutions
inline constexpr size_t kStringTable = 10;       // 32-bit offset
// The ending table: a 32-bit count, 32-bit offsets from the table start,
// then each ending: length, letter codes, shift count, shifts (signed
// position, map 1 or 2). Endings are numbered from 1; 0 is no form.
// The pair table: a 16-bit count, then 4-byte pairs (from-string and
// to-string numbers). The string table: a 16-bit count, 32-bit offsets
// from the table start, count-prefixed strings numbered from 1.
inline constexpr size_t kFirstParadigm = 16;
inline constexpr size_t kParadigmHeadSize = 10;
// A paradigm head: body block index, body offset, category number, form
// slots, a value kept with the entry (all 16-bit).
inline constexpr size_t kHeadBodyBlock = 0;
inline constexpr size_t kHeadBodyOffset = 2;
inline constexpr size_t kHeadCategory = 4;
inline constexpr size_t kHeadSlots = 6;
inline constexpr size_t kHeadValue = 8;
// Body bytes: the low six bits a value (63: a byte number follows and is
// added), the high bits 192 continue the slot's list, 64 marks a selected slot.
inline constexpr uint8_t kBodyValueMask = 63;
inline constexpr uint8_t kBodyContinue = 192;
inline constexpr uint8_t kBodySelected = 64;

// Letter codes an ending uses for the stem's variable letters.
inline constexpr uint8_t kPlaceholders[] = {77, 78, 113, 114, 115, 116};
inline constexpr uint8_t kShiftUsesMapA = 1;
inline constexpr uint8_t kShiftUsesMapB = 2;

// Largest word the morphology builds (letter codes, without the terminator).
inline constexpr size_t kMaxWord = 64;

}  // namespace qvx::lex::morphfmt
