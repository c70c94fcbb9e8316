// Object data from BMPs: the BMP written from a bitmap record, JPEG objects
// decoded by djpeg, GIF objects by PIL, and the BMP source's errors.
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <jerror.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "bilevel_support.h"
#include "qvx/bitmap/bitmap.h"
#include "bmpfixture.h"
#include "bmpobject.h"
#include "bmpsource.h"

namespace qvx::artconv {
// The BMP reader, the GIF writer and their byte reads and writes.
using namespace qvx::bitmap;
namespace {

using bitmaptest::BmpLayout;
using File = std::unique_ptr<FILE, int (*)(FILE*)>;

// Checks both directions of the BMP handling against hand-computed bytes and independent decoders.
// The fixture gives the tests a scratch directory, put stores a built BMP there, and convert runs
// the object conversion on it and leaves the object's path in base. The BMP source is also driven
// directly, so that its own error codes and rows can be seen. le32 picks little-endian header
// fields out of a file read back as bytes.
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

class BmpObject : public ::testing::Test {
 protected:
  std::string dir = bileveltest::scratchDir("bmpobject");
  std::string put(const std::string& name, const std::vector<uint8_t>& bytes) {
    bitmaptest::writeFile(dir + "/" + name, bytes);
    return dir + "/" + name;
  }
  // The object of a BMP file: its type, and the object's path in base.
  const char* convert(const std::string& bmpPath, std::string& base, BmpObjectFault* fault = nullptr) {
    File f(fopen(bmpPath.c_str(), "rb"), fclose);
    // Given without a suffix; the conversion appends it, so after the call base names the object
    // file itself.
    base = dir + "/00000001";
    return qvxlProcessBMPdata(f.get(), "picture", base, fault);
  }
};

TEST_F(BmpObject, FourBitRecordOfWidthFiveIsLaidOutByHand) {
  // Two entries are set and the other 14 are zero; the writer still puts out all 16.
  const _METRGB table[16] = {{1, 2, 3}, {4, 5, 6}};
  const uint8_t rows[8] = {0x01, 0x10, 0x0A, 0xBC, 0x10, 0x00, 0x0D, 0xEF};  // 2 rows of 4
  const bldgimage image{5, 2, 4, nullptr, table, rows};
  const std::string path = dir + "/r.bmp";
  File f(fopen(path.c_str(), "w+b"), fclose);
  ASSERT_EQ(qvxlLoadBMPfile(image, f.get()), 0);
  // Closes the file, so that its bytes are complete before they are read back.
  f.reset();
  const std::vector<uint8_t> b = bileveltest::readBytes(path);
  // 54 header bytes and 16 x 4 palette bytes make 118, followed by two 4-byte rows.
  ASSERT_EQ(b.size(), 118u + 8u);
  EXPECT_EQ(le32(b, 2), 126u);
  EXPECT_EQ(le32(b, 10), 118u);   // 54 + 64-byte palette
  EXPECT_EQ(le32(b, 18), 5u);
  EXPECT_EQ(b[28], 4);
  EXPECT_EQ(le32(b, 34), 8u);     // stride 4 x 2 rows
  EXPECT_EQ(le32(b, 46), 16u);
  // Colours 1, 2, 3 come out as blue, green, red and a zero byte: 3, 2, 1, 0.
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 54, b.begin() + 62),
            (std::vector<uint8_t>{3, 2, 1, 0, 6, 5, 4, 0}));
  // At an unchanged depth the rows are copied byte for byte, bits beyond the fifth pixel included.
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 118, b.end()), std::vector<uint8_t>(rows, rows + 8));
}

TEST_F(BmpObject, SixteenBitRecordIsWrittenAsTwentyFourBits) {
  // Red, green, blue, white as 5-6-5 words; one padding word ends the row.
  const uint8_t rows[8] = {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0x00, 0x00};
  // The colour table may be null here, because a 24-bit BMP gets no palette.
  const bldgimage image{3, 1, 16, nullptr, nullptr, rows};
  const std::string path = dir + "/s.bmp";
  File f(fopen(path.c_str(), "w+b"), fclose);
  ASSERT_EQ(qvxlLoadBMPfile(image, f.get()), 0);
  f.reset();
  const std::vector<uint8_t> b = bileveltest::readBytes(path);
  // Three pixels of 3 bytes are 9 bytes, padded to 12; the record's own row was 8.
  ASSERT_EQ(b.size(), 54u + 12u);
  EXPECT_EQ(b[28], 24);
  EXPECT_EQ(le32(b, 10), 54u);
  // The word 0xF800 has a red part of 31 and nothing else, which expands to 255 and is stored
  // last: 0, 0, 255.
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 54, b.begin() + 63),
            (std::vector<uint8_t>{0, 0, 255, 0, 255, 0, 255, 0, 0}));
}

TEST_F(BmpObject, WriteFailureOfTheBmpIsReported) {
  const uint8_t rows[4096] = {};
  // One zero buffer serves as colour table and as pixels; four rows of 1000 bytes use 4000 of its
  // 4096.
  const bldgimage image{1000, 4, 8, nullptr, reinterpret_cast<const _METRGB*>(rows), rows};
  // This device opens normally but refuses written data for lack of space, so the error arises in
  // the writes or the flush and not in the open.
  File full(fopen("/dev/full", "wb"), fclose);
  ASSERT_TRUE(full);
  EXPECT_EQ(qvxlLoadBMPfile(image, full.get()), kGbmWriteError);
}

// A smooth 24-bit picture: a JPEG of it stays close to it.
BmpLayout gradient(int32_t w, int32_t h) {
  // Pixels are collected as blue, green, red. At 37 x 21 the blue ramp reaches 4 x 36 = 144 and
  // the green one 3 x 20 = 60, so neither wraps round and the picture stays smooth.
  std::vector<uint8_t> bgr;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      bgr.insert(bgr.end(), {static_cast<uint8_t>(4 * x), static_cast<uint8_t>(3 * y), 128});
  BmpLayout s;
  s.width = w;
  s.height = h;
  s.bpp = 24;
  s.pixels = bitmaptest::packRows(w, h, 24, bgr);
  return s;
}

bool readPpm(const std::string& path, int& w, int& h, std::vector<uint8_t>& rgb) {
  File f(fopen(path.c_str(), "rb"), fclose);
  int max = 0;
  // The fgetc takes the single white-space byte after the maximum value; without it the pixels
  // would be read one byte out of step.
  if (!f || fscanf(f.get(), "P6 %d %d %d", &w, &h, &max) != 3 || fgetc(f.get()) == EOF) return false;
  rgb.resize(static_cast<size_t>(w) * h * 3);
  return fread(rgb.data(), 1, rgb.size(), f.get()) == rgb.size();
}

TEST_F(BmpObject, TwentyFourBitsBecomeAJpegDjpegDecodes) {
  REQUIRE_TOOL("djpeg", "libjpeg-turbo-progs");
  // Neither side is a multiple of 8, so partial JPEG blocks are covered, and each 111-byte row
  // carries a padding byte that must not reach the picture.
  const BmpLayout layout = gradient(37, 21);
  std::string base;
  ASSERT_STREQ(convert(put("g.bmp", bitmaptest::buildBmp(layout)), base), "JPG");
  EXPECT_EQ(base, dir + "/00000001.obd");
  ASSERT_EQ(bileveltest::runTool({"djpeg", "-pnm", base}, "", dir + "/g.ppm"), 0);
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(readPpm(dir + "/g.ppm", w, h, rgb));
  EXPECT_EQ(w, 37);
  EXPECT_EQ(h, 21);
  long total = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // In RGB order now: gradient stored the constant 128 last, as red, and 4x first, as blue.
      // Swapped channels or rows in the wrong order would raise the sum.
      const uint8_t want[3] = {128, static_cast<uint8_t>(3 * y), static_cast<uint8_t>(4 * x)};
      for (int c = 0; c < 3; ++c) total += std::abs(rgb[(y * w + x) * 3 + c] - want[c]);
    }
  // JPEG is lossy, so the mean difference per channel is bounded instead of asking for equality.
  EXPECT_LT(static_cast<double>(total) / (w * h * 3), 4.0);
}

TEST_F(BmpObject, EightBitsBecomeAGifEqualToTheSource) {
  REQUIRE_PIL();
  BmpLayout layout;
  // 31 pixels leave one padding byte in each stored row, which must not show up in the GIF.
  layout.width = 31;
  layout.height = 9;
  layout.palette = bitmaptest::greyPalette(8);
  layout.pixels = bitmaptest::packRows(31, 9, 8, bitmaptest::noise(31 * 9, 3));
  const std::string src = put("e.bmp", bitmaptest::buildBmp(layout));
  std::string base;
  ASSERT_STREQ(convert(src, base), "GIF");
  const std::vector<uint8_t> gif = bileveltest::readBytes(base);
  EXPECT_EQ(std::string(gif.begin(), gif.begin() + 6), "GIF87a");
  int32_t w1 = 0, h1 = 0, w2 = 0, h2 = 0;
  std::vector<uint8_t> fromGif, fromBmp;
  ASSERT_TRUE(bitmaptest::pilRgb(base, w1, h1, fromGif));
  ASSERT_TRUE(bitmaptest::pilRgb(src, w2, h2, fromBmp));
  // Source and object pass through the same decoder, so a difference comes from the conversion;
  // GIF is lossless, so equality can be demanded.
  EXPECT_EQ(fromGif, fromBmp);
}

TEST_F(BmpObject, BadBmpGivesNoObjectAndLeavesNoFile) {
  BmpLayout layout = gradient(8, 8);
  // Eight rows of 24 bytes would need 192 bytes.
  layout.pixels.resize(20);  // the file ends inside the pixels
  std::string base;
  BmpObjectFault fault;
  EXPECT_EQ(convert(put("t.bmp", bitmaptest::buildBmp(layout)), base, &fault), nullptr);
  // This is the BMP source's code, returned after the object file was opened, so the next check
  // covers the removal of a started file.
  EXPECT_EQ(fault.code, JERR_INPUT_EOF);
  EXPECT_FALSE(std::filesystem::exists(base));
  layout = gradient(8, 8);
  layout.bpp = 16;
  EXPECT_EQ(convert(put("s.bmp", bitmaptest::buildBmp(layout)), base, &fault), nullptr);
  // Only 24 bits take the JPEG path, so this code comes from the bitmap module and not from the
  // BMP source.
  EXPECT_EQ(fault.code, kBmpBadBitCount);
  EXPECT_FALSE(std::filesystem::exists(base));
}

// Calls the source directly, because in a full conversion bmp_rhdr sees the file first and may
// refuse it with a code of its own.
int sourceError(const std::string& path) {
  File f(fopen(path.c_str(), "rb"), fclose);
  _bmp_source_struct s;
  s.file = f.get();
  return start_input_bmp(s);
}

TEST_F(BmpObject, BmpSourceErrors) {
  // Each case spoils one property of a small picture, so that the check meant is the first one to
  // fail. Here depth and planes still pass before the compression is looked at.
  BmpLayout rle = gradient(4, 4);
  rle.compression = 1;
  EXPECT_EQ(sourceError(put("rle.bmp", bitmaptest::buildBmp(rle))), kBmpSrcCompressed);
  std::vector<uint8_t> magic = bitmaptest::buildBmp(gradient(4, 4));
  magic[0] = 'X';
  EXPECT_EQ(sourceError(put("magic.bmp", magic)), kBmpSrcNotBmp);
  BmpLayout sixteen = gradient(4, 4);
  sixteen.bpp = 16;
  EXPECT_EQ(sourceError(put("16.bmp", bitmaptest::buildBmp(sixteen))), kBmpSrcBadDepth);
  BmpLayout planes = gradient(4, 4);
  planes.planes = 3;
  EXPECT_EQ(sourceError(put("planes.bmp", bitmaptest::buildBmp(planes))), kBmpSrcBadPlanes);
  BmpLayout header = gradient(4, 4);
  // Not one of the accepted header sizes 12, 40 and 64.
  header.cbFix = 52;
  EXPECT_EQ(sourceError(put("hdr.bmp", bitmaptest::buildBmp(header))), kBmpSrcBadHeader);
  BmpLayout many;
  many.width = many.height = 2;
  // More than the 256 entries the map can hold; the count is refused before any entry is read.
  many.coloursUsed = 300;
  many.pixels.resize(8);
  EXPECT_EQ(sourceError(put("many.bmp", bitmaptest::buildBmp(many))), kBmpSrcColourMap);
}

TEST_F(BmpObject, EightBitSourceWithNoColourCountReadsAFullMap) {
  BmpLayout layout;
  layout.width = 2;
  layout.height = 1;
  layout.palette = bitmaptest::greyPalette(8);
  // Index 255 can only give its colour when the last of the 256 entries was read. The two zero
  // bytes at the end pad the row to 4.
  layout.pixels = {255, 0, 0, 0};
  File f(fopen(put("m.bmp", bitmaptest::buildBmp(layout)).c_str(), "rb"), fclose);
  _bmp_source_struct s;
  s.file = f.get();
  ASSERT_EQ(start_input_bmp(s), 0);
  uint8_t row[6];
  ASSERT_TRUE(get_row(s, row));
  // Entry 255 of the grey palette: red 255, green 0, blue 255 * 7 mod 256.
  EXPECT_EQ(row[0], 255);
  EXPECT_EQ(row[1], 0);
  EXPECT_EQ(row[2], static_cast<uint8_t>(255 * 7));
  // The picture has one row, so the second request finds none.
  EXPECT_FALSE(get_row(s, row));
}

}  // namespace
}  // namespace qvx::artconv
