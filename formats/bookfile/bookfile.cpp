// Encoders of the book file's records: each field at its offset, big-endian.
#include "qvx/bookfile/bookfile.h"

#include <cstring>

namespace qvx::book {

// Turns the book file's records into bytes, each field stored on its own at a fixed offset, so
// neither struct padding nor the host's byte order reaches the file. Two helpers supply records
// with their starting values, for a caller to fill in before encoding. The encoders copy values as
// they stand, without checking them.
size_t putLengthPrefix(unsigned char* out, unsigned length) {
  if (length < kOneByteLengthBound) {
    out[0] = static_cast<unsigned char>(length);
    return 1;
  }
  if (length > kMaxPrefixedLength) return 0;
  // The first byte tells the forms apart: 239 is the single byte EF, 240 becomes F0 F0 and 4095
  // becomes FF FF.
  put16(out, static_cast<uint16_t>(0xF000u + length));
  return 2;
}

void encodePictureHeader(const bldghead& head, unsigned char (&out)[kPictureHeaderSize]) {
  put16(out + 0, head.usBlockCount);
  put16(out + 2, head.usReserved);
  put32(out + 4, head.ulPictureCount);
  std::memcpy(out + 8, head.acUserText, kUserTextSize);
  put32(out + 264, head.ulSymbolSetCount);
  put32(out + 268, head.ulSymbolSetOffset);
  put32(out + 272, head.ulPictureListSize);
  put32(out + 276, head.ulPictureListOffset);
}

void encodePictureEntry(const bldgpict& entry, unsigned char (&out)[kPictureEntrySize]) {
  std::memcpy(out, entry.acName, kPictureNameSize);
  put32(out + 8, entry.ulTypeLength);
  put32(out + 12, entry.ulOffset);
}

bldgpict emptyPictureEntry() {
  bldgpict entry{};
  std::memset(entry.acName, kEbcdicBlank, kPictureNameSize);
  return entry;
}

// Digits are gathered lowest first and written back reversed: 120 gives F1 F2 F0 and five blanks.
// Ordinal 0 still gets one digit, and a refused ordinal leaves the name untouched.
bool pictureName(uint32_t ordinal, unsigned char (&name)[kPictureNameSize]) {
  // Ten places hold the largest 32-bit ordinal, so the size check can wait until after the loop.
  unsigned char digits[10];
  size_t count = 0;
  do {
    digits[count++] = static_cast<unsigned char>(ordinal % 10);
    ordinal /= 10;
  } while (ordinal != 0);
  if (count > kPictureNameSize) return false;
  std::memset(name, kEbcdicBlank, kPictureNameSize);
  for (size_t i = 0; i < count; ++i) name[i] = 0xF0 | digits[count - 1 - i];
  return true;
}

BookIndexHeader initialIndexHeader() {
  BookIndexHeader head{};
  std::memcpy(head.cbver, kVersion, sizeof head.cbver);
  head.code_n2 = kCodeN2;
  head.srch_off = kXrefDirOffset;
  head.uhfl_off = kFrequentOffset;
  head.topics_O = kTopicsOffset;
  head.lem_off = kLemmaOffset;
  head.book_CP = kBookCodePage;
  return head;
}

namespace {
void putWords(unsigned char* at, const uint16_t* words, size_t count) {
  for (size_t i = 0; i < count; ++i) put16(at + 2 * i, words[i]);
}
}  // namespace

// The caller provides room for kIndexHeaderSize bytes at out.
void encodeIndexHeader(const BookIndexHeader& h, unsigned char* out) {
  std::memset(out, 0, kIndexHeaderSize);
  put32(out + 0, h.dummy);
  put32(out + 4, h.l_normal);
  put32(out + 8, h.l_unique);
  put16(out + 12, h.l_ltblk);
  put16(out + 14, h.l_ltblks);
  std::memcpy(out + 16, h.cbver, 4);
  out[20] = h.code_n1;
  out[21] = h.code_n2;
  // The order here is the file order, two bytes each: srch_off, the third, lands at 26. Swapping
  // two entries would still pass the assertions below.
  const uint16_t words[] = {h.pagblks,  h.reserve2, h.srch_off, h.srchblk,  h.spcl_off,
                            h.spclcnt,  h.uhfl_off, h.uhfl_wds, h.vhf_ndxO, h.vhfl_blk,
                            h.v_normal, h.v_unique, h.v_groups, h.lfl_ndxO, h.lfl_blk,
                            h.chunk_O,  h.chunk_M,  h.txt_blks, h.text_blk, h.topics_O,
                            h.tpmax,    h.lem_off,  h.lem_cnt};
  putWords(out + 22, words, sizeof words / sizeof words[0]);  // offsets 22 to 66
  std::memcpy(out + 68, h.currdate, 8);
  put16(out + 76, h.book_CP);
  std::memcpy(out + 78, h.currtime, 8);
  put16(out + 86, h.join_blk);
  put16(out + 88, h.wide_blk);
  put16(out + 90, h.comp_blk);
  putWords(out + 92, h.reserved, 6);
  putWords(out + kTopicsOffset, h.t_chunk, kTopicWords);
  putWords(out + kLemmaOffset, h.lem_num, kLemmaWords);
  putWords(out + kXrefDirOffset, h.lem_xref, kXrefWords);
}

// The 23 is written by hand, so it has to change along with the words array.
static_assert(22 + 2 * 23 == 68, "the run of 16-bit fields ends where currdate starts");
// The tables follow one another without gaps: 104 + 500 = 604, 604 + 1600 = 2204, 2204 + 1008 =
// 3212.
static_assert(kTopicsOffset + 2 * kTopicWords == kLemmaOffset);
static_assert(kLemmaOffset + 2 * kLemmaWords == kXrefDirOffset);
static_assert(kXrefDirOffset + 2 * kXrefWords == kIndexHeaderSize);

}  // namespace qvx::book
