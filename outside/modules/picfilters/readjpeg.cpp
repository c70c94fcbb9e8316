// JPEG pictures as 24-bit bitmaps.
#include <cstdio>
#include <memory>
#include <new>

#include "jpegread.h"
#include "picfilter.h"

namespace qvx::picfilter {
namespace {

// The bitmap being filled, and why the reading stopped when the picture
// itself was refused.
struct Filling {
  OwnedBitmap& bitmap;
  int32_t refusal = kQvxPicOk;
};

int startBitmap(void* context, unsigned width, unsigned height) {
  auto* filling = static_cast<Filling*>(context);
  try {
    filling->refusal = filling->bitmap.shape(width, height, 24, 0);
  } catch (const std::bad_alloc&) {
    filling->refusal = kQvxPicNoMemory;
  }
  return filling->refusal == kQvxPicOk ? 0 : 1;
}

// RGB rows, top first, into blue-green-red rows stored bottom row first.
int putRow(void* context, unsigned y, const unsigned char* rgb) {
  OwnedBitmap* bitmap = &static_cast<Filling*>(context)->bitmap;
  uint8_t* row = bitmap->rows.data() + size_t{bitmap->record.height - 1 - y} * bitmap->stride();
  for (uint32_t x = 0; x < bitmap->record.width; ++x) {
    row[3 * x] = rgb[3 * x + 2];
    row[3 * x + 1] = rgb[3 * x + 1];
    row[3 * x + 2] = rgb[3 * x];
  }
  return 0;
}

}  // namespace

int32_t readJpeg(const char* path, OwnedBitmap& out) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path, "rb"), std::fclose);
  if (!file) return kQvxPicBadInput;
  const qvx_jpeg_sink sink{startBitmap, putRow};
  Filling filling{out};
  if (qvx_jpeg_read_rgb(file.get(), &sink, &filling) == 0) return kQvxPicOk;
  return filling.refusal != kQvxPicOk ? filling.refusal : kQvxPicBadInput;
}

}  // namespace qvx::picfilter
