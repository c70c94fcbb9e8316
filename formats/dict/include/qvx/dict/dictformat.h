// The binary dictionary format, profile 1 (docs/dictionary-format.md): header
// field offsets and the fixed values that the compiler and the loader share.
#pragma once
#include <cstddef>
#include <cstdint>
#include "qvx/bytes.h"
#include "qvx/dict/kinds.h"

namespace qvx::lex::dictfmt {

inline constexpr uint8_t kProfile = 1;
inline constexpr size_t kHeaderSize = 160;       // bytes every dictionary file starts with
inline constexpr size_t kHeaderProbeSize = 120;  // what the header probe examines
inline constexpr uint32_t kMinBlockSize = 16;
inline constexpr uint32_t kMaxBlockSize = 2048;
inline constexpr uint8_t kKindBit = 0x10;        // always written; the loader inverts it
// The kind byte an indexed Japanese dictionary's own header begins with.
inline constexpr uint8_t kJapaneseIndexKindByte = kindNumber(DictKind::Js) | kKindBit;

// Header fields (byte offsets); 16-bit fields are big-endian.
enum Field : uint16_t {
  kKindByte = 0, kContentByte = 1, kLevelByte = 2, kLanguageIndexByte = 3, kProfileByte = 4,
  kBlockSize = 14, kIndexBlocks = 16, kIndexSpacing = 18,
  kDataStart = 46, kDataBytes = 48,
  kSect1Start = 50, kSect1Blocks = 52, kSect3Start = 54, kSect3Blocks = 56,
  kSect4Start = 58, kSect4Blocks = 60, kSect5Start = 62, kSect5Blocks = 64,
  kFirstEntry = 68, kEntryCount = 70, kGreatestEntry = 72,
  kSect6Start = 74, kSect6Blocks = 76, kSect7Start = 78, kSect7Blocks = 80,
  kSect8Start = 82, kSect8Blocks = 84, kHyphenBlock = 86, kSect9Start = 88, kSect9Blocks = 90,
  kVersionBlock = 92, kLanguageId = 94, kSect2Start = 100, kSect2Blocks = 102,
  kStopListBlock = 104, kJapaneseBlock = 106, kBuildDate = 112, kNoticeAt = 132,
  kRecheckKindByte = 66, kRecheckFlagByte = 67,
};
// The re-check mark: this flag in kRecheckFlagByte, with a low nibble of
// kRecheckKindByte that is neither 4 nor 8.
inline constexpr uint8_t kRecheckFlag = 16;
inline constexpr size_t kDateSize = 8;
inline constexpr size_t kNoticeSize = 23;
// "QVX LEXICON PROFILE 1.0" in EBCDIC (code page 500).
inline constexpr uint8_t kNotice[kNoticeSize] = {
    0xD8, 0xE5, 0xE7, 0x40, 0xD3, 0xC5, 0xE7, 0xC9, 0xC3, 0xD6, 0xD5, 0x40,
    0xD7, 0xD9, 0xD6, 0xC6, 0xC9, 0xD3, 0xC5, 0x40, 0xF1, 0x4B, 0xF0};
// "V1.0" in EBCDIC: the version section and the hyphenation part begin with it.
inline constexpr uint8_t kVersionMark[4] = {0xE5, 0xF1, 0x4B, 0xF0};
// "NLP" and 0x01: the Japanese extension section begins with it.
inline constexpr uint8_t kJapaneseMark[4] = {0xD5, 0xD3, 0xD7, 0x01};

// The further sections 1-9 by number: where their start and block count live.
struct SectionField {
  uint16_t start;
  uint16_t blocks;
};
inline constexpr SectionField kSections[10] = {
    {0, 0},
    {kSect1Start, kSect1Blocks}, {kSect2Start, kSect2Blocks}, {kSect3Start, kSect3Blocks},
    {kSect4Start, kSect4Blocks}, {kSect5Start, kSect5Blocks}, {kSect6Start, kSect6Blocks},
    {kSect7Start, kSect7Blocks}, {kSect8Start, kSect8Blocks}, {kSect9Start, kSect9Blocks}};

// Slots of the 64-byte head of a loaded image (and of its data block): each a
// 32-bit offset from the start of the image (0: absent).
enum HeadSlot : int {
  kHeadIndex = 0, kHeadData = 1, kHeadSection1 = 2,  // sections 1-9 at 2-10
  kHeadIndexTable = 11, kHeadMorph = 12, kHeadVersion = 13, kHeadJapanese = 14,
  kHeadSection8Extra = 15,
};
inline constexpr size_t kHeadSize = 64;

// Dictionary files are big-endian.
inline uint16_t get16(const uint8_t* p) { return getBe16(p); }
inline void put16(uint8_t* p, uint16_t v) { putBe16(p, v); }
inline uint32_t get32(const uint8_t* p) { return getBe32(p); }
inline void put32(uint8_t* p, uint32_t v) { putBe32(p, v); }

}  // namespace qvx::lex::dictfmt
