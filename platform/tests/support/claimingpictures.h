// Small picture files that claim any size, for the tests of the picture readers and of whole builds.
#pragma once
#include <cstdint>
#include <string>

namespace qvx::test {

// A GIF89a with a two-colour table and one image of width x height whose
// pixel data holds no pixel (a clear code and the end code).
std::string gifClaiming(uint16_t width, uint16_t height);
// A PNG of width x height, 8-bit grey, whose one data chunk is empty.
std::string pngClaiming(uint32_t width, uint32_t height);
// A little-endian TIFF of width x height, 8-bit grey, with one strip of one
// byte.
std::string tiffClaiming(uint32_t width, uint32_t height);
// A BMP of width x height at 8 bits whose pixels are missing.
std::string bmpClaiming(uint32_t width, uint32_t height);

}  // namespace qvx::test
