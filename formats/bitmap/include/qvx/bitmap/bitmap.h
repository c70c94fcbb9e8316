// Bitmaps held in memory: the BMP reader, the GIF writer, the row flip and
// the buffered byte reader that RLE data is read through.
#pragma once
#include <cstdint>
#include <cstdio>

namespace qvx::bitmap {

// Result codes of the bitmap module.
enum : int {
  kGbmOk = 0,
  kGbmNoMemory = 1,
  kGbmNotSupported = 2,
  kGbmBadMagic = 5,
  kGbmBadSize = 6,
  kGbmReadError = 7,
  kGbmWriteError = 8,
  kBmpBadPlanes = 300,
  kBmpBadBitCount = 301,
  kBmpBadCbFix = 302,
  kBmpBadCompression = 303,
  kBmpNotInArray = 304,
};

// What the BMP reader keeps between the header and the data.
struct BmpPrivate {
  long base = 0;           // start of the bitmap in the file
  bool extended = false;   // not the 12-byte core header
  uint32_t cbFix = 0;
  uint32_t compression = 0;
  uint32_t coloursUsed = 0;
  uint32_t offBits = 0;
  bool topDown = false;    // rows stored top row first (negative height)
};

// Bitmap description: pixel rows are ((w*bpp+31)/32)*4 bytes, bottom row first.
struct GbmDesc {
  int32_t w = 0;
  int32_t h = 0;
  int32_t bpp = 0;
  BmpPrivate priv;
};

// One palette entry, red, green, blue.
struct GbmRgb {
  uint8_t r, g, b;
};

// Row stride in bytes of a description.
inline uint32_t gbm_stride(const GbmDesc& d) {
  return ((static_cast<uint32_t>(d.w) * static_cast<uint32_t>(d.bpp) + 31) / 32) * 4;
}

// Largest pixel buffer the module accepts; past it a picture is "bad size".
inline constexpr uint64_t kGbmMaxData = uint64_t{1} << 30;

int bmp_rhdr(const char* name, FILE* f, GbmDesc* d);
int bmp_rpal(FILE* f, const GbmDesc* d, GbmRgb* palette);  // 2^bpp entries
int bmp_rdata(FILE* f, const GbmDesc* d, uint8_t* data);   // stride*h bytes
int gif_w(const char* name, FILE* out, const GbmDesc* d, const GbmRgb* palette,
          const uint8_t* data);
bool gbm_ref_vert(const GbmDesc* d, uint8_t* data);

struct GbmAhead;
GbmAhead* gbm_create_ahead(FILE* f);
int gbm_read_ahead(GbmAhead* ahead);  // next byte, or -1 at end of file
void gbm_destroy_ahead(GbmAhead* ahead);

bool read_word(FILE* f, uint16_t* w);
bool read_dword(FILE* f, uint32_t* d);
bool write_word(FILE* f, uint16_t w);
bool write_dword(FILE* f, uint32_t d);

}  // namespace qvx::bitmap
