// Monochrome IM image: a bitmap reduced to grey, dithered to black and white,
// packed into bit rows and written as bilevel-coded structured fields.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include "qvx/msgnumbers.h"

namespace qvx::artconv {

// One colour-table entry.
struct _METRGB {
  uint8_t bRed;
  uint8_t bGreen;
  uint8_t bBlue;
};

// A bitmap as the caller found it: rows stored bottom-up, each padded to a
// multiple of 4 bytes; 16-bit pixels are little-endian 5-6-5 words, 24-bit
// pixels blue, green, red.
struct bldgimage {
  uint16_t usWidth;
  uint16_t usHeight;
  uint16_t usBitCount;           // 1, 4, 8, 16 or 24
  const uint8_t* pucName;        // not used here
  const _METRGB* pucColorTable;  // 2, 16 or 256 entries for 1, 4, 8 bits
  const uint8_t* pucImageData;
};

// Results.
enum : int {
  kMonoDone = 25900,
  kMonoTooWide = 5902,
  kMonoNoStream = -5904,
  kMonoNoBlock = -5906,
  kMonoFailed = -5908,
  kDitherFailed = -msgno::kConversionOfPicturesFailed,
};

inline constexpr uint16_t kMonoMaxWidth = 4095;

// Where monodith takes its memory (zeroed blocks); tests make it fail.
struct MonoMemory {
  void* (*allocate)(size_t size);
  void (*release)(void* block);
};
const MonoMemory& defaultMonoMemory();

// Writes the IM image of image into out (from its first byte) and closes
// out, whatever the result. The first argument is not used.
int monodith(void* unused, const bldgimage& image, FILE* out);
int monodith(void* unused, const bldgimage& image, FILE* out, const MonoMemory& memory);

// ((width+31)/32)*4*height into size; returns 0.
int calc_bbm_size(uint32_t width, uint32_t height, uint32_t* size);
// Fills the zeroed bilevel buffer (rows top-down, 32-pixel padded, 1 =
// black). 0, or -5732 for an unknown depth or a failed grey buffer.
int dither(const bldgimage& image, uint8_t* bilevel);
int dither(const bldgimage& image, uint8_t* bilevel, const MonoMemory& memory);
// Error diffusion in place on the grey rows (storage order, left to right).
int error_diffuse(uint8_t* grey, uint32_t width, uint32_t height);
void build_thresh_lut(uint8_t* table);  // 256 entries
void build_ramp_lut(uint8_t* table);    // 512 entries
// Grey rows (0 or 255) into bilevel rows, the last grey row on top.
void byte_to_bit(uint8_t* bilevel, const uint8_t* grey, uint32_t width, uint32_t height);

}  // namespace qvx::artconv
