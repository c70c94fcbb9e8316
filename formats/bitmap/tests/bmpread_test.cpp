// BMP reader: header kinds and depths against PIL, RLE streams worked out by
// hand, bitmap arrays, top-down files and the errors of damaged headers.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>

#include "bmpfixture.h"
#include "qvx/bitmap/bitmap.h"
#include "tempdir.h"

namespace qvx::bitmaptest {
namespace {

using bitmap::GbmDesc;
using bitmap::GbmRgb;

struct Read {
  int rc = -1;
  GbmDesc d;
  std::vector<GbmRgb> palette = std::vector<GbmRgb>(256);
  std::vector<uint8_t> data;
  std::vector<uint8_t> rgb() const { return toRgb(d, palette.data(), data.data()); }
};

Read readFile(const std::string& path) {
  Read r;
  std::unique_ptr<FILE, int (*)(FILE*)> f(fopen(path.c_str(), "rb"), fclose);
  if (!f) return r;
  r.rc = bitmap::bmp_rhdr(path.c_str(), f.get(), &r.d);
  if (r.rc != 0) return r;
  bitmap::bmp_rpal(f.get(), &r.d, r.palette.data());
  r.data.assign(static_cast<size_t>(bitmap::gbm_stride(r.d)) * r.d.h, 0xEE);
  r.rc = bitmap::bmp_rdata(f.get(), &r.d, r.data.data());
  return r;
}

class BmpRead : public ::testing::Test {
 protected:
  test::TempDir scratch;
  std::string dir = scratch.str();
  Read read(const BmpLayout& layout, const std::string& name = "p.bmp") {
    writeFile(dir + "/" + name, buildBmp(layout));
    return readFile(dir + "/" + name);
  }
};

BmpLayout noisySpec(uint32_t cbFix, int bpp, int32_t w = 13, int32_t h = 7) {
  BmpLayout s;
  s.cbFix = cbFix;
  s.width = w;
  s.height = h;
  s.bpp = static_cast<uint16_t>(bpp);
  if (bpp != 24) s.palette = greyPalette(bpp);
  const size_t n = static_cast<size_t>(w) * h * (bpp == 24 ? 3 : 1);
  s.pixels = packRows(w, h, bpp, noise(n, 7u + bpp, bpp == 24 ? 256 : 1u << bpp));
  return s;
}

TEST_F(BmpRead, HeaderKindsAndDepthsGiveWhatPilReads) {
  REQUIRE_PIL();
  for (uint32_t cb : {12u, 40u, 64u}) {
    for (int bpp : {1, 4, 8, 24}) {
      SCOPED_TRACE("cbFix " + std::to_string(cb) + " bpp " + std::to_string(bpp));
      const BmpLayout layout = noisySpec(cb, bpp);
      const Read r = read(layout);
      ASSERT_EQ(r.rc, 0);
      EXPECT_EQ(r.d.w, 13);
      EXPECT_EQ(r.d.h, 7);
      int32_t w = 0, h = 0;
      std::vector<uint8_t> rgb;
      ASSERT_TRUE(pilRgb(dir + "/p.bmp", w, h, rgb));
      EXPECT_EQ(r.rgb(), rgb);
    }
  }
}

TEST_F(BmpRead, UnusualHeaderSizesReadLikeTheUsualOne) {
  const Read base = read(noisySpec(40, 8));
  ASSERT_EQ(base.rc, 0);
  for (uint32_t cb : {42u, 46u, 44u, 16u}) {
    SCOPED_TRACE(cb);
    const Read r = read(noisySpec(cb, 8));
    ASSERT_EQ(r.rc, 0);
    EXPECT_EQ(r.rgb(), base.rgb());
  }
  EXPECT_EQ(read(noisySpec(18, 8)).rc, bitmap::kBmpBadCbFix);
  EXPECT_EQ(read(noisySpec(68, 8)).rc, bitmap::kBmpBadCbFix);
}

TEST_F(BmpRead, BitmapArrayYieldsItsFirstBitmap) {
  BmpLayout layout = noisySpec(40, 4);
  const Read plain = read(layout);
  layout.array = true;
  const Read array = read(layout);
  ASSERT_EQ(array.rc, 0);
  EXPECT_EQ(array.rgb(), plain.rgb());
}

TEST_F(BmpRead, TopDownFileIsTurnedRound) {
  REQUIRE_PIL();
  BmpLayout layout = noisySpec(40, 8, 5, 4);
  const Read bottomUp = read(layout);
  // The same rows stored top row first.
  const size_t stride = 8;
  std::vector<uint8_t> flipped;
  for (int y = 3; y >= 0; --y)
    flipped.insert(flipped.end(), layout.pixels.begin() + y * stride, layout.pixels.begin() + (y + 1) * stride);
  layout.pixels = flipped;
  layout.height = -4;
  const Read topDown = read(layout);
  ASSERT_EQ(topDown.rc, 0);
  EXPECT_EQ(topDown.d.h, 4);
  EXPECT_EQ(topDown.rgb(), bottomUp.rgb());
  int32_t w = 0, h = 0;
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(pilRgb(dir + "/p.bmp", w, h, rgb));
  EXPECT_EQ(topDown.rgb(), rgb);
}

BmpLayout rleSpec(int bpp, int32_t w, int32_t h, std::vector<uint8_t> codes) {
  BmpLayout s;
  s.width = w;
  s.height = h;
  s.bpp = static_cast<uint16_t>(bpp);
  s.compression = bpp == 8 ? 1 : 2;
  s.palette = greyPalette(bpp);
  s.pixels = std::move(codes);
  return s;
}

// Stored rows (bottom-up) as pixel values, one string per row.
std::vector<std::vector<int>> pixelRows(const Read& r) {
  std::vector<std::vector<int>> rows;
  const uint32_t stride = bitmap::gbm_stride(r.d);
  for (int32_t y = 0; y < r.d.h; ++y) {
    std::vector<int> row;
    for (int32_t x = 0; x < r.d.w; ++x) {
      const uint8_t b = r.data[y * stride + (r.d.bpp == 8 ? x : x / 2)];
      row.push_back(r.d.bpp == 8 ? b : ((x & 1) ? b & 0xF : b >> 4));
    }
    rows.push_back(row);
  }
  return rows;
}

TEST_F(BmpRead, Rle8RunsLiteralsAndEarlyEndAgreeWithPil) {
  REQUIRE_PIL();
  // Row 0: run 3 x 9, literal 7 8 5 (odd: one pad byte); row 1: run 6 x 2;
  // then the end before rows 2 and 3, which stay 0.
  const BmpLayout layout = rleSpec(8, 6, 4, {3, 9, 0, 3, 7, 8, 5, 0, 0, 0, 6, 2, 0, 0, 0, 1});
  const Read r = read(layout);
  ASSERT_EQ(r.rc, 0);
  const std::vector<std::vector<int>> want = {
      {9, 9, 9, 7, 8, 5}, {2, 2, 2, 2, 2, 2}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}};
  EXPECT_EQ(pixelRows(r), want);
  // PIL wants every row coded: rows 2 and 3 as a short run and a literal of 4.
  const Read full = read(rleSpec(8, 6, 4, {3, 9, 0, 3, 7, 8, 5, 0, 0, 0, 6, 2, 0, 0, 2, 1, 0,
                                           0, 0, 4, 1, 2, 3, 4, 2, 6, 0, 1}));
  ASSERT_EQ(full.rc, 0);
  int32_t w = 0, h = 0;
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(pilRgb(dir + "/p.bmp", w, h, rgb));
  EXPECT_EQ(full.rgb(), rgb);
}

TEST_F(BmpRead, Rle4DeltaAndEarlyEndWorkedByHand) {
  // Row 0: run of 5 alternating 0xA, 0xB; literal of 3 nibbles 1 2 3 (two
  // bytes, even: no pad); delta right 1 up 1 (row 1, x 9); run 2 of 0xC
  // (x 9 and the clipped x 10); end of line; row 2: literal of 5 nibbles
  // F 1 2 3 4 (three bytes, odd: pad); end of bitmap.
  const BmpLayout layout = rleSpec(4, 10, 4, {5, 0xAB, 0, 3, 0x12, 0x30, 0, 2, 1, 1, 2, 0xCC, 0, 0,
                                          0, 5, 0xF1, 0x23, 0x40, 0, 0, 1});
  const Read r = read(layout);
  ASSERT_EQ(r.rc, 0);
  const std::vector<std::vector<int>> want = {{0xA, 0xB, 0xA, 0xB, 0xA, 1, 2, 3, 0, 0},
                                              {0, 0, 0, 0, 0, 0, 0, 0, 0, 0xC},
                                              {0xF, 1, 2, 3, 4, 0, 0, 0, 0, 0},
                                              {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
  EXPECT_EQ(pixelRows(r), want);
}

TEST_F(BmpRead, RunsPastTheRowOrPictureAreClipped) {
  // A run of 200 on a row of 4, a literal of 9 on a row of 4, a delta far
  // up, then a run that must land nowhere.
  const Read r = read(rleSpec(8, 4, 2, {200, 1, 0, 0, 0, 9, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0,
                                        0, 2, 0, 250, 50, 3, 0, 1}));
  ASSERT_EQ(r.rc, 0);
  const std::vector<std::vector<int>> want = {{1, 1, 1, 1}, {1, 2, 3, 4}};
  EXPECT_EQ(pixelRows(r), want);
  // Padding bytes of each row are never touched by a run.
  EXPECT_EQ(r.data.size(), 8u);
}

TEST_F(BmpRead, DamagedHeadersGiveTheirCodes) {
  struct Case {
    const char* what;
    std::function<void(BmpLayout&)> damage;
    int rc;
  };
  const std::vector<Case> cases = {
      {"width 0", [](BmpLayout& s) { s.width = 0; }, bitmap::kGbmBadSize},
      {"too big", [](BmpLayout& s) { s.width = 60000; s.height = 60000; s.bpp = 24; }, bitmap::kGbmBadSize},
      {"planes 2", [](BmpLayout& s) { s.planes = 2; }, bitmap::kBmpBadPlanes},
      {"16 bits", [](BmpLayout& s) { s.bpp = 16; }, bitmap::kBmpBadBitCount},
      {"compression 3", [](BmpLayout& s) { s.compression = 3; }, bitmap::kBmpBadCompression},
      {"short data", [](BmpLayout& s) { s.pixels.resize(10); }, bitmap::kGbmReadError},
      {"rle8 on 4 bits", [](BmpLayout& s) { s.bpp = 4; s.compression = 1; }, bitmap::kBmpBadCompression},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BmpLayout layout = noisySpec(40, 8);
    c.damage(layout);
    EXPECT_EQ(read(layout).rc, c.rc);
  }
  std::vector<uint8_t> bytes = buildBmp(noisySpec(40, 8));
  bytes[1] = 'X';
  writeFile(dir + "/bad.bmp", bytes);
  EXPECT_EQ(readFile(dir + "/bad.bmp").rc, bitmap::kGbmBadMagic);
  bytes.resize(20);
  bytes[1] = 'M';
  writeFile(dir + "/short.bmp", bytes);
  EXPECT_EQ(readFile(dir + "/short.bmp").rc, bitmap::kGbmReadError);
}

TEST_F(BmpRead, RowFlipSwapsRows) {
  GbmDesc d;
  d.w = 4;
  d.h = 3;
  d.bpp = 8;
  std::vector<uint8_t> data = {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3};
  ASSERT_TRUE(bitmap::gbm_ref_vert(&d, data.data()));
  EXPECT_EQ(data, (std::vector<uint8_t>{3, 3, 3, 3, 2, 2, 2, 2, 1, 1, 1, 1}));
}

}  // namespace
}  // namespace qvx::bitmaptest
