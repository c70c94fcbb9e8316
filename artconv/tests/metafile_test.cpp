// The metafile readers: the examiner's verdicts, the bitmap read back from
// the structured fields, the byte-order helpers and the object description.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "filters/byteorder.h"
#include "filters/description.h"
#include "filters/metbitmap.h"
#include "filters/metexamine.h"
#include "scratchdir.h"

namespace qvx::artconv {
namespace {

using Bytes = std::vector<uint8_t>;
using qvx::test::ScratchDir;

void be16(Bytes& b, unsigned v) {
  b.push_back(static_cast<uint8_t>(v >> 8));
  b.push_back(static_cast<uint8_t>(v));
}

// A metafile written field by field, as the documented profile lays it out.
struct Met {
  // Each method appends one field and returns the object, so the order of chained calls is the
  // order of fields in the file.
  Bytes bytes;
  Met& field(uint32_t id, const Bytes& data, int lengthDelta = 0) {
    // The length counts the 8-byte introducer (length, three id bytes, three zeros) and the data.
    // lengthDelta makes it lie: no data with -4 announces 4 bytes.
    be16(bytes, static_cast<unsigned>(8 + data.size() + lengthDelta));
    bytes.insert(bytes.end(), {static_cast<uint8_t>(id >> 16), static_cast<uint8_t>(id >> 8),
                               static_cast<uint8_t>(id), 0, 0, 0});
    bytes.insert(bytes.end(), data.begin(), data.end());
    return *this;
  }
  Met& named(uint32_t id) { return field(id, Bytes{'Q', 'V', 'X', 'P', 'I', 'C', 'T', '1'}); }
  Met& descriptor(unsigned w, unsigned h, unsigned bits, unsigned colours) {
    Bytes d;
    for (unsigned v : {w, h, bits, colours}) be16(d, v);
    for (unsigned i = 0; i < colours; ++i) d.insert(d.end(), {uint8_t(i * 80), uint8_t(i * 80), uint8_t(i * 80)});
    return field(0xD3A6BB, d);
  }
  Met& orders(const Bytes& o) { return field(0xD3EEBB, o); }
  // Every part carries its own two-byte mark ahead of the pixel bytes; a caller passes another
  // value to spoil it.
  Met& part(const Bytes& rows, unsigned mark = 0x92FE) {
    Bytes d;
    be16(d, mark);
    d.insert(d.end(), rows.begin(), rows.end());
    return field(0xD3EEFB, d);
  }
};

// One order: its code, a length of 8 and eight bytes of data. It stays the same whatever size
// bitmapMet is given.
const Bytes kImageOrder = {0xD6, 8, 0, 9, 0, 9, 0, 1, 0, 0};

// A 1-bit picture of w x h, stride 4, half black.
Met bitmapMet(unsigned w, unsigned h, size_t dataBytes = 0) {
  Met m;
  m.named(0xD3A8A8).named(0xD3A8FB).descriptor(w, h, 1, 2).orders(kImageOrder);
  // A dataBytes of 0 means the exact amount, four bytes a row; other values make the data disagree
  // with the descriptor.
  Bytes rows(dataBytes ? dataBytes : 4 * h, 0);
  for (size_t i = 0; i < rows.size(); i += 4) rows[i] = 0xF0;
  // The data is split over two fields without regard to rows: with h = 3 the cut falls after byte
  // 6, inside the second row, so a reader has to join the parts.
  m.part(Bytes(rows.begin(), rows.begin() + rows.size() / 2));
  m.part(Bytes(rows.begin() + rows.size() / 2, rows.end()));
  return m.named(0xD3A9FB).named(0xD3A9A8);
}

class Metafile : public ::testing::Test {
 protected:
  ScratchDir dir;
  // Every call writes the same file name, so a new picture replaces the one before and only the
  // latest can be examined.
  std::string put(const Met& m) { return dir.write("picture.met", std::string(m.bytes.begin(), m.bytes.end())); }
  int examine(const Met& m) { return qvxlExamineMet(put(m).c_str()); }
  int readBack(const Met& m, MetBitmap& bitmap) {
    FILE* f = std::fopen(put(m).c_str(), "rb");
    const int rc = readMetBitmap(f, bitmap);
    std::fclose(f);
    return rc;
  }
};

TEST_F(Metafile, ExaminerVerdicts) {
  struct Case {
    const char* what;
    Met met;
    int verdict;
  };
  Met oneOfEach;
  // In turn: padding 00, the two-byte order 0A 03, the image order D6 with two bytes, the long
  // order FE D5 with a two-byte length of 1, and 21 00. A wrong step over one of them would lose
  // the count of image orders.
  oneOfEach.named(0xD3A8A8).named(0xD3A8FB).orders({0x00, 0x0A, 0x03, 0xD6, 2, 0, 0, 0xFE, 0xD5, 0, 1, 7, 0x21, 0});
  // 100 stands for a document with one image object and one image order, 200 for a document with
  // anything else, 0 for no document. The last case announces 8 + 2 + 8 = 18 bytes where 10 are
  // left.
  Case cases[] = {
      {"one image order", bitmapMet(9, 9), 100},
      {"padding, two-byte and long orders around it", oneOfEach, 100},
      {"not a document", Met().named(0xD3A8FB).orders(kImageOrder), 0},
      {"no image object", Met().named(0xD3A8A8).orders(kImageOrder), 200},
      {"two image objects", Met().named(0xD3A8A8).named(0xD3A8FB).named(0xD3A8FB).orders(kImageOrder), 200},
      {"two image orders", Met().named(0xD3A8A8).named(0xD3A8FB).orders({0xD6, 0, 0xD6, 0}), 200},
      {"an order not accepted", Met().named(0xD3A8A8).named(0xD3A8FB).orders({0xD6, 0, 0x99, 0}), 200},
      {"no graphics data", Met().named(0xD3A8A8).named(0xD3A8FB), 200},
      {"field shorter than its introducer", Met().named(0xD3A8A8).field(0xD3A8FB, {}, -4).orders(kImageOrder), 200},
      {"orders cut by the end of the file", Met().named(0xD3A8A8).named(0xD3A8FB).field(0xD3EEBB, {0xD6, 8}, 8), 200},
  };
  for (const Case& c : cases) EXPECT_EQ(examine(c.met), c.verdict) << c.what;
  // A file that cannot be opened gets the same verdict as one that is not a document.
  EXPECT_EQ(qvxlExamineMet(dir.file("absent.met").c_str()), 0);
}

TEST_F(Metafile, BitmapReadBack) {
  MetBitmap bitmap;
  ASSERT_EQ(readBack(bitmapMet(9, 3), bitmap), 0);
  EXPECT_EQ(bitmap.image.usWidth, 9);
  EXPECT_EQ(bitmap.image.usHeight, 3);
  EXPECT_EQ(bitmap.image.usBitCount, 1);
  // Three rows of four bytes, which also shows that both parts were joined; byte 4 starts the
  // second row.
  ASSERT_EQ(bitmap.data.size(), 12u);
  EXPECT_EQ(bitmap.data[4], 0xF0);
  ASSERT_NE(bitmap.image.pucColorTable, nullptr);
  EXPECT_EQ(bitmap.image.pucColorTable[1].bRed, 80);
}

TEST_F(Metafile, DamagedBitmapsAreNotConverted) {
  struct Case {
    const char* what;
    Met met;
  };
  // A 2 x 1 picture of one bit needs just one row of four bytes, so in these five the amount of
  // data is right and only the named damage can cause the refusal.
  Met unmarked, early, depth, colours, strange;
  unmarked.named(0xD3A8A8).descriptor(2, 1, 1, 2).part({0, 0, 0, 0}, 0x1234);
  early.named(0xD3A8A8).part({0, 0, 0, 0}).descriptor(2, 1, 1, 2);
  depth.named(0xD3A8A8).descriptor(2, 1, 16, 0).part({0, 0, 0, 0});
  colours.named(0xD3A8A8).descriptor(2, 1, 1, 3).part({0, 0, 0, 0});
  strange.named(0xD3A8A8).descriptor(2, 1, 1, 2).field(0x112233, {}).part({0, 0, 0, 0});
  Case cases[] = {
      {"more data than the picture holds", bitmapMet(9, 3, 16)},
      {"less data than the picture holds", bitmapMet(9, 3, 8)},
      {"data without its mark", unmarked},
      {"data before the descriptor", early},
      {"depth of 16 bits", depth},
      {"more colours than the depth has", colours},
      {"a field of another kind", strange},
      {"length below 8", Met().named(0xD3A8A8).descriptor(2, 1, 1, 2).field(0xD3EEFB, {0x92, 0xFE}, -6)},
      {"field past the end of the file", Met().named(0xD3A8A8).descriptor(2, 1, 1, 2).field(0xD3EEFB, {0x92, 0xFE, 0}, 100)},
  };
  for (const Case& c : cases) {
    // A fresh bitmap for each case, so that complete cannot be left over from an earlier one.
    MetBitmap bitmap;
    EXPECT_EQ(readBack(c.met, bitmap), 5766) << c.what;
    EXPECT_FALSE(bitmap.complete) << c.what;
  }
}

TEST_F(Metafile, ImageOnlyFromBitmapsLargerThanEightBothWays) {
  bldginit block{};
  const std::string image = dir.file("picture.cdp");
  // One bitmap serves all the calls, so each call has to replace what the one before left in it.
  MetBitmap bitmap;
  EXPECT_EQ(qvxMetToCDPS(block, put(bitmapMet(9, 9)).c_str(), image.c_str(), bitmap), 25900);
  EXPECT_GT(std::filesystem::file_size(image), 0u);
  // 25900 is the success code here. A width of 9 is enough with a height of 8; only 8 x 8 is
  // refused below.
  EXPECT_EQ(qvxMetToCDPS(block, put(bitmapMet(9, 8)).c_str(), image.c_str(), bitmap), 25900);
  EXPECT_EQ(qvxMetToCDPS(block, put(bitmapMet(8, 8)).c_str(), image.c_str(), bitmap), 5766);
  // The call before had written this file, so a refusal must also leave no older image behind.
  EXPECT_FALSE(std::filesystem::exists(image));
  EXPECT_TRUE(bitmap.complete) << "the bitmap stays for the object form";
  EXPECT_EQ(qvxMetToCDPS(block, put(bitmapMet(9, 9, 8)).c_str(), image.c_str(), bitmap), 5766);
  EXPECT_FALSE(std::filesystem::exists(image));
}

TEST(ByteOrder, SwapsAndBigEndianReads) {
  EXPECT_EQ(usSwapBytesShort(0x1234, 100), 0x3412);
  EXPECT_EQ(usSwapBytesShort(0x1234, 200), 0x1234);
  EXPECT_EQ(ulSwapBytesLong(0x12345678u, 100), 0x78563412u);
  EXPECT_EQ(ulSwapBytesLong(0x12345678u, 0), 0x12345678u);
  const unsigned char field[4] = {0x12, 0x34, 0x56, 0x78};
  // Order 100 takes the first byte as the highest, 200 as the lowest.
  EXPECT_EQ(ulFieldInOrder(field, 2, 100), 0x1234u);
  EXPECT_EQ(ulFieldInOrder(field, 2, 200), 0x3412u);
  EXPECT_EQ(ulFieldInOrder(field, 4, 100), 0x12345678u);
  EXPECT_EQ(ulFieldInOrder(field, 4, 200), 0x78563412u);

  ScratchDir dir;
  const std::string path = dir.write("bytes", std::string("\xFF\x80\x01\x02\x03\x04\x05\x06\x07\x08", 10));
  FILE* f = std::fopen(path.c_str(), "rb");
  // These reads share one file position, so their order matters: 1, 3, 4 and 2 bytes use up all
  // ten, and the unsupported widths of 12 and 40 bits must not move it.
  EXPECT_EQ(qvxlQuirkFreadSigned(f, 8), -1);
  EXPECT_EQ(qvxulQuirkFreadUnSigned(f, 12), 0u);  // reads nothing
  EXPECT_EQ(qvxlQuirkFreadSigned(f, 40), 0);      // reads nothing
  EXPECT_EQ(qvxlQuirkFreadSigned(f, 24), static_cast<int32_t>(0xFF800102u));  // 80 01 02 widened
  EXPECT_EQ(qvxulQuirkFreadUnSigned(f, 32), 0x03040506u);
  EXPECT_EQ(qvxulQuirkFreadUnSigned(f, 16), 0x0708u);
  // The file is used up now. The value 0 could also be data, so only the flag tells a failed read.
  bool ok = true;
  EXPECT_EQ(qvxulQuirkFreadUnSigned(f, 16, &ok), 0u);
  EXPECT_FALSE(ok);
  std::fclose(f);
}

TEST(ObjectDescription, SixteenBitCharactersOfTypeAndSize) {
  ScratchDir dir;
  const std::string path = dir.file("d.ode");
  FILE* f = std::fopen(path.c_str(), "wb");
  // The type is given in capitals but written in lower case, and the attributes follow in the
  // order given, with nothing between them.
  ASSERT_EQ(qvxlObjectDescription(f, "JPEG", {"width=\"640\"", "height=\"480\""}), 0);
  std::fclose(f);
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  const std::string text = "type=\"image/jpeg\"width=\"640\"height=\"480\"";
  std::string expected;
  for (char c : text) expected += std::string(1, '\0') + c;
  EXPECT_EQ(bytes, expected);
}

}  // namespace
}  // namespace qvx::artconv
