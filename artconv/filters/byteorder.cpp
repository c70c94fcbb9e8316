// Byte-order helpers of the picture readers.
#include "byteorder.h"

#include "qvx/os.h"

namespace qvx::artconv {

uint16_t usSwapBytesShort(uint16_t value, int marker) {
  return marker == kBigEndianData ? static_cast<uint16_t>((value >> 8) | (value << 8)) : value;
}

uint32_t ulSwapBytesLong(uint32_t value, int marker) {
  if (marker != kBigEndianData) return value;
  return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
}

uint32_t qvxulQuirkFreadUnSigned(FILE* file, int bits, bool* ok) {
  if (ok != nullptr) *ok = false;
  if (bits <= 0 || bits > 32 || bits % 8 != 0) return 0;
  const size_t size = static_cast<size_t>(bits / 8);
  unsigned char bytes[4];
  if (qvx::os::readStream(bytes, size, file) != size) return 0;
  uint32_t value = 0;
  for (size_t i = 0; i < size; ++i) value = (value << 8) | bytes[i];
  if (ok != nullptr) *ok = true;
  return value;
}

int32_t qvxlQuirkFreadSigned(FILE* file, int bits, bool* ok) {
  const uint32_t value = qvxulQuirkFreadUnSigned(file, bits, ok);
  if (bits <= 0 || bits >= 32 || bits % 8 != 0) return static_cast<int32_t>(value);
  const uint32_t sign = uint32_t{1} << (bits - 1);
  // Two's complement of the narrower width, widened.
  return static_cast<int32_t>((value ^ sign) - sign);
}

}  // namespace qvx::artconv
