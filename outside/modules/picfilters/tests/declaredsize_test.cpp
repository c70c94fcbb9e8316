// The picture readers refuse pictures whose declared size their file cannot hold, before taking storage for it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "picfilter.h"
#include "claimingpictures.h"
#include "tempdir.h"

namespace {

using qvx::picfilter::OwnedBitmap;
struct Case {
  const char* name;
  int32_t (*read)(const char*, OwnedBitmap&);
  std::string (*make)(uint32_t, uint32_t);
  int32_t refusal;  // of 65535 x 65535: the BMP header reader finds it damaged first
};

std::string gifOf(uint32_t w, uint32_t h) {
  return qvx::test::gifClaiming(static_cast<uint16_t>(w), static_cast<uint16_t>(h));
}

const Case kCases[] = {{"gif", qvx::picfilter::readGif, gifOf, kQvxPicTooLarge},
                       {"png", qvx::picfilter::readPng, qvx::test::pngClaiming, kQvxPicTooLarge},
                       {"tiff", qvx::picfilter::readTiff, qvx::test::tiffClaiming, kQvxPicTooLarge},
                       {"bmp", qvx::picfilter::readBmp, qvx::test::bmpClaiming, kQvxPicBadInput}};

int32_t import(const Case& c, const qvx::test::TempDir& dir, const std::string& bytes) {
  const std::string path = (dir.path() / (std::string("picture.") + c.name)).string();
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  OwnedBitmap bitmap;
  bitmap.sourceBytes = bytes.size();
  return c.read(path.c_str(), bitmap);
}

TEST(DeclaredSize, PixelsNoFileOfThatSizeCanHoldAreRefusedAtOnce) {
  qvx::test::TempDir dir;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string huge = c.make(65535, 65535);
    ASSERT_LT(huge.size(), 1200u);
    EXPECT_EQ(import(c, dir, huge), c.refusal);
    // Wide but short: the product counts, not a side.
    EXPECT_EQ(import(c, dir, c.make(65535, 4000)), kQvxPicTooLarge);
  }
}

TEST(DeclaredSize, SmallPicturesStillPassTheBound) {
  qvx::test::TempDir dir;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Its pixels may be missing (a damaged picture), but not refused for size.
    EXPECT_NE(import(c, dir, c.make(40, 30)), kQvxPicTooLarge);
  }
}

TEST(DeclaredSize, BoundsOfTheRecord) {
  OwnedBitmap bitmap;
  bitmap.sourceBytes = 1 << 20;
  EXPECT_EQ(bitmap.admit(0, 10, 8), kQvxPicBadInput);
  EXPECT_EQ(bitmap.admit(65536, 10, 8), kQvxPicBadInput);
  EXPECT_EQ(bitmap.admit(1000, 1000, 24), kQvxPicOk);
  // A file of a megabyte may declare many pixels, but never more than the
  // converter takes on.
  EXPECT_EQ(bitmap.admit(65535, 65535, 24), kQvxPicTooLarge);
  bitmap.sourceBytes = 1ull << 40;
  EXPECT_EQ(bitmap.admit(65535, 65535, 24), kQvxPicTooLarge);
  EXPECT_EQ(bitmap.admit(4000, 4000, 24), kQvxPicOk);
}

}  // namespace
