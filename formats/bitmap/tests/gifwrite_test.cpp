// GIF writer: pictures of 1, 4 and 8 bits decoded by PIL back to their
// pixels (one noisy enough to fill the string table), the header bytes,
// giflib's reading, and the failures.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <memory>

#include "bmpfixture.h"
#include "qvx/bitmap/bitmap.h"
#include "runprogram.h"
#include "tempdir.h"

namespace qvx::bitmaptest {
namespace {

using bitmap::GbmDesc;
using bitmap::GbmRgb;

struct Picture {
  GbmDesc d;
  std::vector<GbmRgb> palette;
  std::vector<uint8_t> data;
};

Picture noisyPicture(int bpp, int32_t w, int32_t h, uint32_t seed) {
  Picture p;
  p.d.w = w;
  p.d.h = h;
  p.d.bpp = bpp;
  p.palette = greyPalette(bpp);
  p.data = packRows(w, h, bpp, noise(static_cast<size_t>(w) * h, seed, 1u << bpp));
  return p;
}

int writeGif(const Picture& p, const std::string& path) {
  std::unique_ptr<FILE, int (*)(FILE*)> f(fopen(path.c_str(), "wb"), fclose);
  return bitmap::gif_w(path.c_str(), f.get(), &p.d, p.palette.data(), p.data.data());
}

class GifWrite : public ::testing::Test {
 protected:
  test::TempDir scratch;
  std::string dir = scratch.str();
};

TEST_F(GifWrite, PilDecodesThePixelsBack) {
  REQUIRE_PIL();
  struct Case {
    int bpp;
    int32_t w, h;
  };
  // 8 bits over 40000 noisy pixels fill the 4096-code table many times.
  for (const Case c : {Case{1, 37, 11}, Case{4, 13, 9}, Case{8, 200, 200}, Case{8, 1, 1}}) {
    SCOPED_TRACE(c.bpp);
    const Picture p = noisyPicture(c.bpp, c.w, c.h, 99u + c.bpp);
    const std::string path = dir + "/p.gif";
    ASSERT_EQ(writeGif(p, path), 0);
    int32_t w = 0, h = 0;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(pilRgb(path, w, h, rgb));
    EXPECT_EQ(w, c.w);
    EXPECT_EQ(h, c.h);
    EXPECT_EQ(rgb, toRgb(p.d, p.palette.data(), p.data.data()));
  }
}

TEST_F(GifWrite, HeaderOfAOneBitPicture) {
  const Picture p = noisyPicture(1, 300, 2, 5);
  const std::string path = dir + "/one.gif";
  ASSERT_EQ(writeGif(p, path), 0);
  const std::vector<uint8_t> b = readBytes(path);
  ASSERT_GT(b.size(), 30u);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 6), "GIF87a");
  EXPECT_EQ(b[6] | (b[7] << 8), 300);  // screen = picture
  EXPECT_EQ(b[8] | (b[9] << 8), 2);
  EXPECT_EQ(b[10], 0x80);               // global table of 2 entries, resolution 1
  // 13 header bytes and 2 x 3 table bytes, then the image descriptor at once:
  // no graphic control extension.
  EXPECT_EQ(b[19], 0x2C);
  EXPECT_EQ(b[28], 0x00);               // no local table, not interlaced
  EXPECT_EQ(b[29], 2);                  // LZW minimum code size 2 for 1 bit
  EXPECT_EQ(b.back(), 0x3B);
  // giflib's own reader, where giflib-tools is installed.
  const char* giftext = "/usr/bin/giftext";
  if (::access(giftext, X_OK) == 0) {
    const test::ProgramRun run = test::RunProgram({giftext, path}, {}, {}, dir);
    ASSERT_EQ(run.exit, 0);
    EXPECT_NE(run.out.find("GIF file terminated normally"), std::string::npos);
  }
}

TEST_F(GifWrite, ScreenFlagsFollowTheDepth) {
  for (int bpp : {1, 4, 8}) {
    const Picture p = noisyPicture(bpp, 3, 3, 1);
    ASSERT_EQ(writeGif(p, dir + "/f.gif"), 0);
    const std::vector<uint8_t> b = readBytes(dir + "/f.gif");
    EXPECT_EQ(b[10], 0x80 + 0x11 * (bpp - 1));
    EXPECT_EQ(b[13 + 3 * (1 << bpp) + 10], bpp == 1 ? 2 : bpp);
  }
}

TEST_F(GifWrite, RefusesOtherDepthsAndReportsShortWrites) {
  Picture p = noisyPicture(8, 4, 4, 3);
  p.d.bpp = 24;
  EXPECT_EQ(writeGif(p, dir + "/x.gif"), bitmap::kGbmNotSupported);
  const Picture big = noisyPicture(8, 300, 300, 4);
  std::unique_ptr<FILE, int (*)(FILE*)> full(fopen("/dev/full", "wb"), fclose);
  ASSERT_TRUE(full);
  EXPECT_EQ(bitmap::gif_w("full", full.get(), &big.d, big.palette.data(), big.data.data()),
            bitmap::kGbmWriteError);
}

}  // namespace
}  // namespace qvx::bitmaptest
