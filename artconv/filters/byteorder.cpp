// Byte-order helpers of the picture readers.
#include "byteorder.h"

#include "qvx/bytes.h"
#include "qvx/os.h"

namespace qvx::artconv {

// A swap is the host's (little-endian) bytes of the value read big-endian.
uint16_t usSwapBytesShort(uint16_t value, int marker) {
  if (marker != kBigEndianData) return value;
  unsigned char bytes[2];
  // 0x1234 is laid down as 34 12 and read back as 0x3412, on a host of either byte order.
  putLe16(bytes, value);
  return getBe16(bytes);
}

uint32_t ulSwapBytesLong(uint32_t value, int marker) {
  if (marker != kBigEndianData) return value;
  unsigned char bytes[4];
  putLe32(bytes, value);
  return getBe32(bytes);
}

uint32_t ulFieldInOrder(const unsigned char* bytes, size_t size, int marker) {
  const bool big = marker == kBigEndianData;
  // Any size other than 2 reads four bytes, so the caller must have that many.
  if (size == 2) return big ? getBe16(bytes) : getLe16(bytes);
  return big ? getBe32(bytes) : getLe32(bytes);
}

uint32_t qvxulQuirkFreadUnSigned(FILE* file, int bits, bool* ok) {
  // Cleared first so that each early return counts as a failure; the 0 returned could equally be a
  // value from the file.
  if (ok != nullptr) *ok = false;
  // Only whole bytes are read, one to four, which keeps the read within the array.
  if (bits <= 0 || bits > 32 || bits % 8 != 0) return 0;
  const size_t size = static_cast<size_t>(bits / 8);
  unsigned char bytes[4];
  if (qvx::os::readStream(bytes, size, file) != size) return 0;
  if (ok != nullptr) *ok = true;
  switch (size) {
    case 1: return bytes[0];
    case 2: return getBe16(bytes);
    case 3: return getBe24(bytes);
    default: return getBe32(bytes);
  }
}

int32_t qvxlQuirkFreadSigned(FILE* file, int bits, bool* ok) {
  const uint32_t value = qvxulQuirkFreadUnSigned(file, bits, ok);
  // A full 32-bit value already has its sign in place, and a shift by bits - 1 needs a positive
  // width.
  if (bits <= 0 || bits >= 32 || bits % 8 != 0) return static_cast<int32_t>(value);
  const uint32_t sign = uint32_t{1} << (bits - 1);
  // Two's complement of the narrower width, widened.
  return static_cast<int32_t>((value ^ sign) - sign);
}

}  // namespace qvx::artconv
