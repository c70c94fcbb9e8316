// The book file's records byte by byte: offsets and values worked out by
// hand from the layout in docs/book-file.md.
#include "qvx/bookfile/bookfile.h"

#include <gtest/gtest.h>

#include <ctime>
#include <vector>

#include "output/builderpart.h"
#include "qvx/codepage/codepage.h"

namespace qvx::book {
namespace {

using Bytes = std::vector<unsigned char>;

struct PrefixCase {
  unsigned length;
  Bytes expected;  // empty: the length cannot be prefixed
};

// 240 is the limit because a first byte of 0xF0 or more marks the two-byte form: 0xF0 plus the
// length's high four bits, then its low byte. So 239 is the single byte 0xEF, while 300, which is
// 0x12C, becomes F1 2C. 4096 needs a thirteenth bit, and the function answers with size 0.
TEST(BookFileLengthPrefix, OneByteBelow240TwoBytesUpTo4095) {
  const PrefixCase cases[] = {
      {0, {0x00}},          {239, {0xEF}},        {240, {0xF0, 0xF0}},
      {300, {0xF1, 0x2C}},  {4095, {0xFF, 0xFF}}, {4096, {}},
  };
  for (const PrefixCase& c : cases) {
    unsigned char out[2] = {0xAA, 0xAA};
    size_t size = putLengthPrefix(out, c.length);
    EXPECT_EQ(Bytes(out, out + size), c.expected) << "length " << c.length;
  }
}

// The digits stand at the left without leading zeros, and 0x40 fills the rest of the eight bytes.
// 99999999 fills the name exactly; the next ordinal has nine digits and is refused.
TEST(BookFilePictureName, OrdinalInEbcdicDigitsFilledWithBlanks) {
  struct Case {
    uint32_t ordinal;
    Bytes expected;
  } cases[] = {
      {12, {0xF1, 0xF2, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40}},
      {0, {0xF0, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40}},
      {99999999, Bytes(8, 0xF9)},
  };
  for (const Case& c : cases) {
    unsigned char name[kPictureNameSize];
    ASSERT_TRUE(pictureName(c.ordinal, name));
    EXPECT_EQ(Bytes(name, name + 8), c.expected) << c.ordinal;
  }
  unsigned char name[kPictureNameSize];
  EXPECT_FALSE(pictureName(100000000, name));
}

// High byte first, as the record stores its numbers whatever the machine's own byte order.
uint16_t at16(const Bytes& b, size_t offset) { return static_cast<uint16_t>(b[offset] << 8 | b[offset + 1]); }

TEST(BookIndexHeader, FixedValuesStandAtTheirOffsets) {
  // The 0xAA filling makes a byte the encoder skips show up, which the checks for 0 below depend
  // on.
  Bytes out(kIndexHeaderSize, 0xAA);
  encodeIndexHeader(initialIndexHeader(), out.data());
  EXPECT_EQ(Bytes(out.begin() + 16, out.begin() + 20), (Bytes{0x40, 0xF1, 0x4B, 0xF2}));
  EXPECT_EQ(out[21], 0xF0);              // code_n2
  // The offsets held in the header agree with where the tables land in the next test: 104 for
  // t_chunk, 604 for lem_num, 2204 for lem_xref. 3212 is the byte just past the record.
  EXPECT_EQ(at16(out, 26), 2204);        // srch_off
  EXPECT_EQ(at16(out, 34), 3212);        // uhfl_off
  EXPECT_EQ(at16(out, 60), 104);         // topics_O
  EXPECT_EQ(at16(out, 64), 604);         // lem_off
  EXPECT_EQ(at16(out, 76), 500);         // book_CP
  EXPECT_EQ(at16(out, 22), 0);           // pagblks
  EXPECT_EQ(out[3211], 0);               // the record is written to its last byte
}

// The values all differ, so two swapped fields or swapped bytes cannot pass.
TEST(BookIndexHeader, EveryFieldLandsAtItsOffset) {
  BookIndexHeader h{};
  // A four-byte field is checked below as two halves, the high one first.
  h.dummy = 0x01020304;
  h.l_unique = 0x05060708;
  h.l_ltblks = 0x090A;
  h.code_n1 = 0xDC;
  h.pagblks = 0x1122;
  h.srchblk = 0x3344;
  h.vhfl_blk = 0x5566;
  h.chunk_M = 0x7788;
  h.text_blk = 0x99AA;
  h.lem_cnt = 0xBBCC;
  h.join_blk = 0x0D0E;
  h.comp_blk = 0x0F10;
  h.reserved[5] = 0x1213;
  h.t_chunk[0] = 0x1415;
  h.t_chunk[249] = 0x1617;
  // First and last elements pin down a table's extent: t_chunk[249] is at 104 + 2 * 249 = 602,
  // lem_xref[503] at 2204 + 2 * 503 = 3210.
  h.lem_num[0] = 0x1819;
  h.lem_xref[0] = 0x1A1B;
  h.lem_xref[503] = 0x1C1D;
  Bytes out(kIndexHeaderSize);
  encodeIndexHeader(h, out.data());
  const struct {
    size_t offset;
    uint16_t value;
  } expected[] = {{0, 0x0102},    {2, 0x0304},   {8, 0x0506},   {10, 0x0708},
                  {14, 0x090A},   {22, 0x1122},  {28, 0x3344},  {40, 0x5566},
                  {54, 0x7788},   {58, 0x99AA},  {66, 0xBBCC},  {86, 0x0D0E},
                  {90, 0x0F10},   {102, 0x1213}, {104, 0x1415}, {602, 0x1617},
                  {604, 0x1819},  {2204, 0x1A1B}, {3210, 0x1C1D}};
  for (const auto& e : expected) EXPECT_EQ(at16(out, e.offset), e.value) << "offset " << e.offset;
  EXPECT_EQ(out[20], 0xDC);
}

TEST(BookIndexHeader, DateAndTimeInEbcdic) {
  std::tm when{};
  // A tm counts years from 1900 and months from 0, so this is 03/07/26: two-digit year, single
  // digits padded with a zero.
  when.tm_year = 2026 - 1900;
  when.tm_mon = 2;  // March
  when.tm_mday = 7;
  when.tm_hour = 9;
  when.tm_min = 5;
  when.tm_sec = 1;
  unsigned char date[8], time[8];
  bookidx::blddate(date, time, when, codepage::kCp850ToEbcdic);
  EXPECT_EQ(Bytes(date, date + 8), (Bytes{0xF0, 0xF3, 0x61, 0xF0, 0xF7, 0x61, 0xF2, 0xF6}));
  EXPECT_EQ(Bytes(time, time + 8), (Bytes{0xF0, 0xF9, 0x7A, 0xF0, 0xF5, 0x7A, 0xF0, 0xF1}));
}

}  // namespace
}  // namespace qvx::book
