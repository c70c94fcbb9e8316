// Numbers of the presentation records in either byte order.
#include "qvx/slid/byteorder.h"

#include "qvx/bytes.h"

namespace qvx::slid {

// Reads and writes 16- and 32-bit numbers, big-endian when order is 1 and little-endian for every
// other value; the signed readers reinterpret the same bits, so the bytes FF FE give -2 in order
// 1.
int16_t GetWord16(const unsigned char* bytes, int order) {
  return static_cast<int16_t>(GetUWord16(bytes, order));
}
uint16_t GetUWord16(const unsigned char* bytes, int order) {
  return order == 1 ? getBe16(bytes) : getLe16(bytes);
}
int32_t GetWord32(const unsigned char* bytes, int order) {
  return static_cast<int32_t>(order == 1 ? getBe32(bytes) : getLe32(bytes));
}
// Keeps only the low 16 bits of value, so -2 is stored as FFFE.
void PutWord16(int32_t value, unsigned char* bytes, int order) {
  const auto v = static_cast<uint16_t>(value);
  order == 1 ? putBe16(bytes, v) : putLe16(bytes, v);
}
void PutWord32(int32_t value, unsigned char* bytes, int order) {
  const auto v = static_cast<uint32_t>(value);
  order == 1 ? putBe32(bytes, v) : putLe32(bytes, v);
}

}  // namespace qvx::slid
