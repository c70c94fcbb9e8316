// BMP pictures, read with the bitmap module (formats/bitmap).
#include <cstdio>
#include <memory>

#include "qvx/bitmap/bitmap.h"
#include "picfilter.h"

namespace qvx::picfilter {

// Header, palette and pixels are taken in turn from one open file, and each step relies on the
// description d that the header filled.
int32_t readBmp(const char* path, OwnedBitmap& out) {
  using namespace qvx::bitmap;
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path, "rb"), std::fclose);
  if (!file) return kQvxPicBadInput;
  GbmDesc d;
  if (bmp_rhdr(path, file.get(), &d) != kGbmOk) return kQvxPicBadInput;
  // A palette has one entry for each pixel value: 8 bits give 256, 1 bit gives 2, and 24-bit
  // pixels carry their own colour.
  const uint32_t colours = d.bpp == 24 ? 0 : 1u << d.bpp;
  if (d.w <= 0 || d.h <= 0) return kQvxPicBadInput;
  // Must precede the palette copy, because shape resets the record, and bmp_rdata, because it
  // sizes the rows.
  if (int32_t rc = out.shape(static_cast<uint32_t>(d.w), static_cast<uint32_t>(d.h),
                             static_cast<uint32_t>(d.bpp), colours))
    return rc;
  GbmRgb palette[256] = {};
  if (bmp_rpal(file.get(), &d, palette) != kGbmOk) return kQvxPicBadInput;
  for (uint32_t i = 0; i < colours; ++i) {
    out.record.palette[i][0] = palette[i].r;
    out.record.palette[i][1] = palette[i].g;
    out.record.palette[i][2] = palette[i].b;
  }
  const int rc = bmp_rdata(file.get(), &d, out.rows.data());
  if (rc == kGbmNoMemory) return kQvxPicNoMemory;
  return rc == kGbmOk ? kQvxPicOk : kQvxPicBadInput;
}

}  // namespace qvx::picfilter
