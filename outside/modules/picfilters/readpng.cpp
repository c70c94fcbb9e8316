// PNG pictures, read with libpng as 24-bit bitmaps.
#include <png.h>

#include <vector>

#include "picfilter.h"

namespace qvx::picfilter {

int32_t readPng(const char* path, OwnedBitmap& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path) == 0) return kQvxPicBadInput;
  image.format = PNG_FORMAT_BGR;
  if (int32_t rc = out.shape(image.width, image.height, 24, 0)) {
    png_image_free(&image);
    return rc;
  }
  // libpng writes the rows bottom row first when the stride is negative.
  const png_int_32 stride = -static_cast<png_int_32>(out.stride());
  if (png_image_finish_read(&image, nullptr, out.rows.data(), stride, nullptr) == 0)
    return kQvxPicBadInput;
  return kQvxPicOk;
}

}  // namespace qvx::picfilter
