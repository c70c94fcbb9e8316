// The BMP reader on damaged files: seeded random changes to valid BMPs of
// every kind (RLE streams above all) must give a code or a picture, never a
// read or write outside the buffers the caller sized from the header.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <vector>

#include "qvx/bitmap/bitmap.h"
#include "bmpfixture.h"

namespace qvx::bitmap {
namespace {

using bitmaptest::BmpLayout;
using Bytes = std::vector<uint8_t>;

BmpLayout seedPicture(int bpp, uint32_t compression, Bytes pixels, int32_t w = 11, int32_t h = 6) {
  BmpLayout s;
  s.width = w;
  s.height = h;
  s.bpp = static_cast<uint16_t>(bpp);
  s.compression = compression;
  if (bpp != 24) s.palette = bitmaptest::greyPalette(bpp);
  s.pixels = std::move(pixels);
  return s;
}

std::vector<Bytes> seeds() {
  // RLE8: runs, an end of line, a literal, a delta, a run and the end.
  const Bytes rle8 = {3, 5, 0, 0, 0, 3, 1, 2, 3, 0, 0, 2, 1, 1, 4, 7, 0, 1};
  // RLE4: the same shapes with nibble pairs and an odd literal.
  const Bytes rle4 = {5, 0x12, 0, 0, 0, 5, 0x12, 0x34, 0x50, 0, 0, 2, 3, 1, 4, 0xAB, 0, 1};
  std::vector<Bytes> out;
  for (int bpp : {1, 4, 8, 24}) {
    const size_t n = 11 * 6 * (bpp == 24 ? 3 : 1);
    out.push_back(bitmaptest::buildBmp(seedPicture(
        bpp, 0, bitmaptest::packRows(11, 6, bpp, bitmaptest::noise(n, 3, bpp == 24 ? 256 : 1u << bpp)))));
  }
  out.push_back(bitmaptest::buildBmp(seedPicture(8, 1, rle8)));
  out.push_back(bitmaptest::buildBmp(seedPicture(4, 2, rle4)));
  BmpLayout topDown = seedPicture(8, 1, rle8, 11, -6);
  out.push_back(bitmaptest::buildBmp(topDown));
  return out;
}

// Reads a picture as a caller does: header, then buffers of exactly the
// size the header gives.
void readAll(const Bytes& file) {
  FILE* f = fmemopen(const_cast<uint8_t*>(file.data()), file.size(), "rb");
  ASSERT_NE(f, nullptr);
  GbmDesc d;
  if (bmp_rhdr("fuzz", f, &d) == kGbmOk) {
    ASSERT_GT(d.w, 0);
    ASSERT_GT(d.h, 0);
    // A damaged size may ask for up to the module's limit; what matters here
    // is the data read into a buffer of the size given, so keep it small.
    const uint64_t size = uint64_t{gbm_stride(d)} * static_cast<uint64_t>(d.h);
    if (size > (1u << 20)) {
      std::fclose(f);
      return;
    }
    std::vector<GbmRgb> palette(d.bpp == 24 ? 1 : size_t{1} << d.bpp);
    bmp_rpal(f, &d, palette.data());
    std::vector<uint8_t> data(static_cast<size_t>(gbm_stride(d)) * d.h);
    bmp_rdata(f, &d, data.data());
  }
  std::fclose(f);
}

TEST(BmpFuzz, DamagedFilesGiveACodeOrAPicture) {
  std::mt19937 random(20261212);
  const std::vector<Bytes> pictures = seeds();
  for (int round = 0; round < 4000; ++round) {
    Bytes file = pictures[round % pictures.size()];
    const int changes = 1 + static_cast<int>(random() % 6);
    for (int c = 0; c < changes; ++c) {
      // Mostly the pixel data (past the 54-byte headers and the palette),
      // sometimes the headers.
      const size_t at = random() % 4 == 0 ? random() % 54 : random() % file.size();
      file[at] = static_cast<uint8_t>(random() % 3 == 0 ? random() % 4 : random());
    }
    if (random() % 5 == 0) file.resize(random() % file.size());
    SCOPED_TRACE("round " + std::to_string(round));
    readAll(file);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace qvx::bitmap
