// The book file (".boo"): the records of both its parts and the rules they
// are written by. Every number in the file is big-endian and every record is
// written field by field through the encoders below; no struct is ever
// written as it stands in memory. docs/book-file.md describes the same
// layout for a reader that never saw this code.
#pragma once
#include <cstddef>
#include <cstdint>
#include "qvx/bytes.h"

namespace qvx::book {

inline constexpr uint32_t kBlockSize = 4096;
// Block counts and block numbers are 16-bit fields.
inline constexpr uint32_t kMaxBlocks = 0xFFFF;

// Block numbers inside the builder part count from 0 at the block that holds
// the book index header record (the builder part's first block). 0 never
// names a later block, so a "next block" field of 0 means "none".
inline constexpr uint16_t kFirstBuilderBlock = 0;

// ---- big-endian fields ---------------------------------------------------------
inline void put16(unsigned char* at, uint16_t value) { putBe16(at, value); }
inline void put32(unsigned char* at, uint32_t value) { putBe32(at, value); }
inline uint16_t get16(const unsigned char* at) { return getBe16(at); }
inline uint32_t get32(const unsigned char* at) { return getBe32(at); }

// ---- length prefix ---------------------------------------------------------------
// Record and entry lengths in the builder part: below 240 one byte; else two
// bytes, 0xF000 plus the length, big-endian. 4095 is the longest length the
// two-byte form can carry.
inline constexpr unsigned kOneByteLengthBound = 240;
inline constexpr unsigned kMaxPrefixedLength = 0x0FFF;
// Writes the prefix of `length` at `out` (room for 2 bytes) and returns its
// size, 1 or 2; 0 (nothing written) when the length does not fit.
size_t putLengthPrefix(unsigned char* out, unsigned length);

// ---- picture part (from byte 0 of the file) ----------------------------------------
inline constexpr size_t kUserTextSize = 256;
inline constexpr size_t kPictureHeaderSize = 280;
inline constexpr size_t kPictureEntrySize = 16;
inline constexpr uint32_t kPictureListOffset = kPictureHeaderSize;
inline constexpr int kPictureGroups = 3;  // low resolution, high resolution, description
inline constexpr unsigned char kEbcdicBlank = 0x40;

struct bldghead {
  uint16_t usBlockCount;          // blocks of the picture part; written last
  uint16_t usReserved;
  uint32_t ulPictureCount;        // n
  unsigned char acUserText[kUserTextSize];  // copyright and security text, 0x40-filled
  uint32_t ulSymbolSetCount;
  uint32_t ulSymbolSetOffset;
  uint32_t ulPictureListSize;     // 16 * n
  uint32_t ulPictureListOffset;   // 280 when n > 0
};

// Member types in the top byte of ulTypeLength.
inline constexpr unsigned char kTypeGraphics = 0xC7;  // 'G' vector graphics data
inline constexpr unsigned char kTypeImage = 0xC9;     // 'I' IM image
inline constexpr unsigned char kTypeObject = 0x00;    // 'O' object data or description
// Member lengths fill the low 24 bits.
inline constexpr uint32_t kMaxMemberLength = 0x00FFFFFF;
inline constexpr size_t kPictureNameSize = 8;

struct bldgpict {
  unsigned char acName[kPictureNameSize];  // ordinal in EBCDIC digits, 0x40-filled
  uint32_t ulTypeLength;                   // type byte << 24 | length
  uint32_t ulOffset;                       // from the start of the file
};

void encodePictureHeader(const bldghead& head, unsigned char (&out)[kPictureHeaderSize]);
void encodePictureEntry(const bldgpict& entry, unsigned char (&out)[kPictureEntrySize]);
// An entry not filled: name of 0x40 bytes, zero type, length and offset.
bldgpict emptyPictureEntry();
// acName of a picture ordinal: its decimal digits as EBCDIC digits, left
// aligned, 0x40-filled. False when the ordinal has more than 8 digits.
bool pictureName(uint32_t ordinal, unsigned char (&name)[kPictureNameSize]);

// ---- builder part: the book index header record ---------------------------------------
inline constexpr size_t kIndexHeaderSize = 3212;
inline constexpr unsigned char kVersion[4] = {0x40, 0xF1, 0x4B, 0xF2};  // " 1.2" in EBCDIC
inline constexpr uint16_t kTopicsOffset = 104;    // t_chunk
inline constexpr uint16_t kLemmaOffset = 604;     // lem_num
inline constexpr uint16_t kXrefDirOffset = 2204;  // lem_xref
inline constexpr uint16_t kFrequentOffset = 3212; // table of one-byte word codes
inline constexpr uint16_t kBookCodePage = 500;
inline constexpr unsigned char kCodeN2 = 240;
inline constexpr size_t kTopicWords = 250;
inline constexpr size_t kLemmaWords = 800;
inline constexpr size_t kXrefWords = 504;

struct BookIndexHeader {
  uint32_t dummy, l_normal, l_unique;
  uint16_t l_ltblk, l_ltblks;
  unsigned char cbver[4];
  unsigned char code_n1, code_n2;
  uint16_t pagblks, reserve2, srch_off, srchblk, spcl_off, spclcnt, uhfl_off, uhfl_wds,
      vhf_ndxO, vhfl_blk, v_normal, v_unique, v_groups, lfl_ndxO, lfl_blk, chunk_O, chunk_M,
      txt_blks, text_blk, topics_O, tpmax, lem_off, lem_cnt;
  unsigned char currdate[8];  // "mm/dd/yy" in EBCDIC, no terminator
  uint16_t book_CP;
  unsigned char currtime[8];  // "hh:mm:ss" in EBCDIC, no terminator
  uint16_t join_blk, wide_blk, comp_blk;
  uint16_t reserved[6];
  uint16_t t_chunk[kTopicWords];
  uint16_t lem_num[kLemmaWords];
  uint16_t lem_xref[kXrefWords];
};

// The record with the values the layout fixes: version, code_n2, the offsets
// of the topic, lemma, cross-reference and frequent-word tables, code page
// 500; every count and block number 0.
BookIndexHeader initialIndexHeader();
// Writes the 3212 bytes of the record at out.
void encodeIndexHeader(const BookIndexHeader& head, unsigned char* out);

}  // namespace qvx::book
