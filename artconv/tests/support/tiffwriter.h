// Test support: small uncompressed TIFF files written field by field, in
// either byte order, with the strip and value layouts the reader must take.
#pragma once
#include <cstdint>
#include <vector>

#include "pictures.h"

namespace qvx::arttest {

struct TiffSpec {
  bool bigEndian = false;
  uint32_t width = 0;
  uint32_t height = 0;
  uint16_t bits = 8;
  uint16_t photometric = 1;
  uint16_t compression = 1;
  uint16_t samples = 1;
  uint32_t rowsPerStrip = 0;      // 0: one strip
  bool longArrays = true;         // strip arrays of LONG, else SHORT
  bool longSize = false;          // width and length as LONG, else SHORT
  std::vector<uint16_t> colourMap;  // red values, then green, then blue
  std::vector<uint8_t> rows;      // packed rows, top row first
};

// Packed rows ((width * bits + 7) / 8 bytes each) from one value per pixel.
std::vector<uint8_t> packTiffRows(uint32_t width, uint32_t height, int bits,
                                  const std::vector<uint8_t>& values);
Bytes buildTiff(const TiffSpec& layout);

}  // namespace qvx::arttest
