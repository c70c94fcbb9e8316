// The bitmap record an import module keeps for the converter.
#include <new>

#include "picfilter.h"

namespace qvx::picfilter {

uint32_t OwnedBitmap::stride() const {
  return static_cast<uint32_t>(((uint64_t{record.width} * record.bitCount + 31) / 32) * 4);
}

bool OwnedBitmap::shape(uint32_t width, uint32_t height, uint32_t bitCount, uint32_t colours) {
  // The converter keeps sizes in 16 bits.
  if (width == 0 || height == 0 || width > 0xFFFF || height > 0xFFFF) return false;
  record = QvxPicBitmap{};
  record.width = width;
  record.height = height;
  record.bitCount = bitCount;
  record.colours = colours;
  rows.assign(static_cast<size_t>(stride()) * height, 0);
  record.rows = rows.data();
  record.rowsSize = rows.size();
  return true;
}

}  // namespace qvx::picfilter
