// Test support of the bitmap module: BMP files built field by field, pixels
// expanded to RGB, and PIL as the independent reader.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "qvx/bitmap/bitmap.h"

namespace qvx::bitmaptest {

// A BMP to build. Pixel bytes are given as stored (rows bottom-up unless the
// height is negative, or RLE codes).
struct BmpLayout {
  uint32_t cbFix = 40;
  int32_t width = 0;
  int32_t height = 0;
  uint16_t bpp = 8;
  uint16_t planes = 1;
  uint32_t compression = 0;
  uint32_t coloursUsed = 0;
  std::vector<bitmap::GbmRgb> palette;  // written as blue, green, red (, 0)
  std::vector<uint8_t> pixels;
  bool array = false;  // wrap in a "BA" bitmap array header
};
std::vector<uint8_t> buildBmp(const BmpLayout& layout);

// Padded, bottom-up rows from top-down unpadded pixel values (one per pixel,
// or three bytes blue, green, red for 24 bits).
std::vector<uint8_t> packRows(int32_t w, int32_t h, int bpp, const std::vector<uint8_t>& values);
// Seeded pseudo-random bytes.
std::vector<uint8_t> noise(size_t n, uint32_t seed, unsigned mod = 256);
// The grey ramp palette of 2^bpp entries.
std::vector<bitmap::GbmRgb> greyPalette(int bpp);

// RGB top row first from a description, palette and bottom-up rows.
std::vector<uint8_t> toRgb(const bitmap::GbmDesc& d, const bitmap::GbmRgb* palette,
                           const uint8_t* data);

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes);
// The whole file (empty when it cannot be read).
std::vector<uint8_t> readBytes(const std::string& path);

// PIL is there (/usr/bin/python3 with python3-pil).
bool havePil();
// PIL's RGB of a picture file; false when PIL cannot read it.
bool pilRgb(const std::string& path, int32_t& w, int32_t& h, std::vector<uint8_t>& rgb);

}  // namespace qvx::bitmaptest

#define REQUIRE_PIL()                                                                  \
  do {                                                                                 \
    if (!::qvx::bitmaptest::havePil())                                                 \
      GTEST_SKIP() << "PIL is missing: install the Debian package python3-pil";        \
  } while (0)
