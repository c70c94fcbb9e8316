// Builds monodith's bitmap record from a PBM or PGM picture.
#include "imbitmap.h"

#include <algorithm>

namespace qvx::pbmfax {

// Copies the picture's rows in reverse order into padded storage and points the image record at
// the result.
Bitmap bitmapOf(const Pnm& p) {
  Bitmap b;
  const size_t from = p.bitmap ? (p.width + 7) / 8 : p.width;
  // A PBM row of 10 pixels grows from 2 bytes to 4, a PGM row from 10 to 12.
  const size_t stride = p.bitmap ? (p.width + 31) / 32 * 4 : (p.width + 3) / 4 * 4;
  b.rows.assign(stride * p.height, 0);
  for (unsigned r = 0; r < p.height; ++r)
    std::copy_n(p.data.begin() + static_cast<long>(r * from), from,
                b.rows.begin() + static_cast<long>((p.height - 1 - r) * stride));
  if (p.bitmap) {
    b.table = {{255, 255, 255}, {0, 0, 0}};
  } else {
    for (unsigned i = 0; i < 256; ++i) {
      // With maxval 15, sample 5 becomes 85; samples above maxval stay at 255.
      auto g = static_cast<uint8_t>(std::min(255u, i * 255 / p.maxval));
      b.table.push_back({g, g, g});
    }
  }
  b.image.usWidth = static_cast<uint16_t>(p.width);
  b.image.usHeight = static_cast<uint16_t>(p.height);
  b.image.usBitCount = p.bitmap ? 1 : 8;
  // A move keeps these pointers valid; a copy would still point into the source's vectors.
  b.image.pucColorTable = b.table.data();
  b.image.pucImageData = b.rows.data();
  return b;
}

}  // namespace qvx::pbmfax
