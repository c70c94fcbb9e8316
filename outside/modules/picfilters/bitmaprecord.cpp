// The bitmap record an import module keeps for the converter, and the bounds on what it takes on.
#include <new>

#include "picfilter.h"

namespace qvx::picfilter {
namespace {

// The most pixels one byte of a picture file can stand for. LZW, the most
// generous of the readers' codes, spends at least 3 bits on a code that
// stands for at most 4096 pixels; deflate and run lengths stay well below.
constexpr uint64_t kPixelsPerByte = 8 * 4096 / 3;
// The largest bitmap the converter takes on (a 24-bit picture of about
// 6,000 x 7,000 pixels): its forms and copies must fit beside the rest of
// the build in the memory of a modest machine.
constexpr uint64_t kMaxBitmapBytes = uint64_t{128} << 20;

uint64_t strideOf(uint64_t width, uint32_t bitCount) { return ((width * bitCount + 31) / 32) * 4; }

}  // namespace

uint32_t OwnedBitmap::stride() const {
  return static_cast<uint32_t>(strideOf(record.width, record.bitCount));
}

int32_t OwnedBitmap::admit(uint64_t width, uint64_t height, uint32_t bitCount) const {
  // The converter keeps sizes in 16 bits.
  if (width == 0 || height == 0 || width > 0xFFFF || height > 0xFFFF) return kQvxPicBadInput;
  const uint64_t pixels = width * height;
  if (pixels / kPixelsPerByte > sourceBytes) return kQvxPicTooLarge;
  if (strideOf(width, bitCount) * height > kMaxBitmapBytes)
    return kQvxPicTooLarge;
  return kQvxPicOk;
}

int32_t OwnedBitmap::shape(uint32_t width, uint32_t height, uint32_t bitCount, uint32_t colours) {
  if (int32_t rc = admit(width, height, bitCount)) return rc;
  record = QvxPicBitmap{};
  record.width = width;
  record.height = height;
  record.bitCount = bitCount;
  record.colours = colours;
  rows.assign(static_cast<size_t>(stride()) * height, 0);
  record.rows = rows.data();
  record.rowsSize = rows.size();
  return kQvxPicOk;
}

}  // namespace qvx::picfilter
