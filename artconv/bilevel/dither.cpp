// Dithering of a bitmap into the bilevel buffer: grey values by depth, error
// diffusion, packing into bit rows.
#include <cstdlib>
#include <cstring>

#include "qvx/artbilevel/monodith.h"

namespace qvx::artconv {
namespace {

constexpr int kThreshold = 128;

// A width of 33 pixels gives 64 / 32 * 4 = 8 bytes a row.
uint32_t bilevelStride(uint32_t width) { return (width + 31) / 32 * 4; }
uint32_t rowStride(uint32_t bytesOfPixels) { return (bytesOfPixels + 3) & ~3u; }

// The bits of a 1-bit source: copied when entry 0 is the brighter colour,
// otherwise inverted; source rows are stored bottom-up.
void copyBits(const bldgimage& image, uint8_t* bilevel) {
  const _METRGB* table = image.pucColorTable;
  int sum0 = table[0].bRed + table[0].bGreen + table[0].bBlue;
  int sum1 = table[1].bRed + table[1].bGreen + table[1].bBlue;
  // A 1 bit means black in the result, so the bits fit unchanged only if entry 1 is the darker
  // colour. Equal sums take the inverting branch.
  const uint8_t flip = sum0 > sum1 ? 0x00 : 0xFF;
  const uint32_t w = image.usWidth, h = image.usHeight;
  const uint32_t stride = bilevelStride(w), used = (w + 7) / 8;
  // Inverting would turn the unused bits of the last byte black, so they are masked off: a width
  // of 10 leaves 2 bits there and the mask is 0xC0.
  const uint8_t lastMask = w % 8 ? static_cast<uint8_t>(0xFF << (8 - w % 8)) : 0xFF;
  for (uint32_t r = 0; r < h; ++r) {
    const uint8_t* from = image.pucImageData + r * stride;
    uint8_t* to = bilevel + (h - 1 - r) * stride;
    for (uint32_t i = 0; i < used; ++i) to[i] = from[i] ^ flip;
    to[used - 1] &= lastMask;
  }
}

// One grey value a pixel, rows in storage order. False for an unknown depth.
bool fillGrey(const bldgimage& image, uint8_t* grey) {
  const uint32_t w = image.usWidth, h = image.usHeight;
  const uint8_t* data = image.pucImageData;
  const _METRGB* table = image.pucColorTable;
  uint8_t lut[256];
  switch (image.usBitCount) {
    case 24:
      // Green alone stands for the grey value here, as it does for 16-bit and 8-bit pixels; only
      // the 4-bit case weighs all three colours.
      for (uint32_t r = 0; r < h; ++r)
        for (uint32_t x = 0; x < w; ++x) grey[r * w + x] = data[r * rowStride(3 * w) + 3 * x + 1];
      return true;
    case 16:
      for (uint32_t r = 0; r < h; ++r)
        for (uint32_t x = 0; x < w; ++x) {
          const uint8_t* p = data + r * rowStride(2 * w) + 2 * x;
          unsigned pixel = p[0] | p[1] << 8;
          // The six green bits become the top six of the byte, so the brightest value is 252, not
          // 255.
          grey[r * w + x] = static_cast<uint8_t>((pixel & 0x07E0) >> 3);
        }
      return true;
    case 8:
      for (int i = 0; i < 256; ++i) lut[i] = table[i].bGreen;
      for (uint32_t r = 0; r < h; ++r)
        for (uint32_t x = 0; x < w; ++x) grey[r * w + x] = lut[data[r * rowStride(w) + x]];
      return true;
    case 4:
      for (int i = 0; i < 16; ++i)
        lut[i] = static_cast<uint8_t>((4 * table[i].bRed + 5 * table[i].bGreen + table[i].bBlue) / 10);
      // The left pixel of a byte is its high nibble, as with every other depth.
      for (uint32_t r = 0; r < h; ++r)
        for (uint32_t x = 0; x < w; ++x) {
          // Four bits a pixel make a row of 4 * w bits, padded like a bilevel row: 9 pixels are 36
          // bits and take 8 bytes.
          uint8_t byte = data[r * bilevelStride(4 * w) + x / 2];
          grey[r * w + x] = lut[x % 2 ? byte & 0x0F : byte >> 4];
        }
      return true;
    default:
      return false;
  }
}

}  // namespace

int calc_bbm_size(uint32_t width, uint32_t height, uint32_t* size) {
  *size = bilevelStride(width) * height;
  return 0;
}

void build_thresh_lut(uint8_t* table) {
  for (int i = 0; i < 256; ++i) table[i] = i < kThreshold ? 0 : 255;
}

void build_ramp_lut(uint8_t* table) {
  // Entry i stands for the value i - 128, limited to 0..255: entry 100 (-28) gives 0 and entry 400
  // (272) gives 255.
  for (int i = 0; i < 512; ++i) table[i] = static_cast<uint8_t>(i < 128 ? 0 : i < 384 ? i - 128 : 255);
}

int error_diffuse(uint8_t* grey, uint32_t width, uint32_t height) {
  uint8_t thresh[256], rampTable[512];
  build_thresh_lut(thresh);
  build_ramp_lut(rampTable);
  const uint8_t* clamp = rampTable + 128;  // valid for -128 .. 383
  // The last row has none below to take its error, so it is left out here and only thresholded
  // after the loop.
  for (uint32_t r = 0; r + 1 < height; ++r) {
    uint8_t* row = grey + r * width;
    uint8_t* below = row + width;
    // The first and last pixels of a row are thresholded without passing on their error, which
    // keeps x + 1 inside the row.
    row[0] = thresh[row[0]];
    for (uint32_t x = 1; x + 1 < width; ++x) {
      int v = row[x];
      int t = thresh[v];
      row[x] = static_cast<uint8_t>(t);
      // Half the error goes right, a quarter below and a quarter below right: 100 turns into 0 and
      // passes on 50, 25 and 25. Negative errors round down, so 200 turns into 255 and passes on
      // -28, -14 and -14. The error stays within -127..127, well inside the range of clamp.
      int e = v - t;
      row[x + 1] = clamp[row[x + 1] + (e >> 1)];
      below[x] = clamp[below[x] + (e >> 2)];
      below[x + 1] = clamp[below[x + 1] + (e >> 2)];
    }
    if (width > 1) row[width - 1] = thresh[row[width - 1]];
  }
  if (height > 0)
    for (uint32_t x = 0; x < width; ++x) {
      uint8_t* p = grey + (height - 1) * width + x;
      *p = thresh[*p];
    }
  return 0;
}

void byte_to_bit(uint8_t* bilevel, const uint8_t* grey, uint32_t width, uint32_t height) {
  const uint32_t stride = bilevelStride(width);
  for (uint32_t r = 0; r < height; ++r) {
    const uint8_t* from = grey + r * width;
    uint8_t* to = bilevel + (height - 1 - r) * stride;
    // Bits are only set, never cleared, which is why the buffer must come zeroed. Pixel 10 sets
    // 0x20 in byte 1.
    for (uint32_t x = 0; x < width; ++x)
      if (from[x] == 0) to[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
  }
}

int dither(const bldgimage& image, uint8_t* bilevel, const MonoMemory& memory) {
  const bool needsTable = image.usBitCount == 1 || image.usBitCount == 4 || image.usBitCount == 8;
  if (image.pucImageData == nullptr || (needsTable && image.pucColorTable == nullptr))
    return kDitherFailed;
  // An empty picture must end here: copyBits masks byte used - 1, which does not exist for a width
  // of 0.
  if (image.usWidth == 0 || image.usHeight == 0) return 0;
  if (image.usBitCount == 1) {
    copyBits(image, bilevel);
    return 0;
  }
  const uint32_t w = image.usWidth, h = image.usHeight;
  auto* grey = static_cast<uint8_t*>(memory.allocate(static_cast<size_t>(w) * h + 1));
  if (grey == nullptr) return kDitherFailed;
  int result = kDitherFailed;
  // An unknown depth fails before the bilevel buffer is touched, and the grey buffer is released
  // either way.
  if (fillGrey(image, grey)) {
    error_diffuse(grey, w, h);
    byte_to_bit(bilevel, grey, w, h);
    result = 0;
  }
  memory.release(grey);
  return result;
}

int dither(const bldgimage& image, uint8_t* bilevel) {
  return dither(image, bilevel, defaultMonoMemory());
}

}  // namespace qvx::artconv
