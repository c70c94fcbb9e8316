// TIFF pictures, read with libtiff as 24-bit bitmaps (the first directory).
#include <tiffio.h>

#include <memory>
#include <vector>

#include "picfilter.h"

namespace qvx::picfilter {
namespace {

struct TiffCloser {
  void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

// libtiff's warnings and errors are the caller's to report, as a code.
void quiet(const char*, const char*, va_list) {}

}  // namespace

int32_t readTiff(const char* path, OwnedBitmap& out) {
  TIFFSetErrorHandler(quiet);
  TIFFSetWarningHandler(quiet);
  std::unique_ptr<TIFF, TiffCloser> tiff(TIFFOpen(path, "r"));
  if (!tiff) return kQvxPicBadInput;
  uint32_t width = 0, height = 0;
  TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height);
  // libtiff hands the picture over as 32-bit words: that much must fit too.
  if (int32_t rc = out.admit(width, height, 32)) return rc;
  if (int32_t rc = out.shape(width, height, 24, 0)) return rc;
  // The whole picture as RGBA words, bottom row first as the bitmap keeps it.
  std::vector<uint32_t> pixels(size_t{width} * height);
  if (TIFFReadRGBAImageOriented(tiff.get(), width, height, pixels.data(), ORIENTATION_BOTLEFT,
                                0) == 0)
    return kQvxPicBadInput;
  const uint32_t stride = out.stride();
  for (uint32_t y = 0; y < height; ++y) {
    uint8_t* row = out.rows.data() + size_t{y} * stride;
    for (uint32_t x = 0; x < width; ++x) {
      const uint32_t p = pixels[size_t{y} * width + x];
      row[3 * x] = static_cast<uint8_t>(TIFFGetB(p));
      row[3 * x + 1] = static_cast<uint8_t>(TIFFGetG(p));
      row[3 * x + 2] = static_cast<uint8_t>(TIFFGetR(p));
    }
  }
  return kQvxPicOk;
}

}  // namespace qvx::picfilter
