// Numbers of the presentation records in either byte order.
#include "qvx/slid/byteorder.h"

namespace qvx::slid {
namespace {

// Byte i of a value stored in `order`, counted from the least significant.
int at(int i, int width, int order) { return order == 1 ? width - 1 - i : i; }

uint32_t load(const unsigned char* bytes, int width, int order) {
  uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = value << 8 | bytes[at(i, width, order)];
  return value;
}

void store(uint32_t value, unsigned char* bytes, int width, int order) {
  for (int i = 0; i < width; ++i) bytes[at(i, width, order)] = static_cast<unsigned char>(value >> (8 * i));
}

}  // namespace

int16_t GetWord16(const unsigned char* bytes, int order) {
  return static_cast<int16_t>(load(bytes, 2, order));
}
uint16_t GetUWord16(const unsigned char* bytes, int order) {
  return static_cast<uint16_t>(load(bytes, 2, order));
}
int32_t GetWord32(const unsigned char* bytes, int order) {
  return static_cast<int32_t>(load(bytes, 4, order));
}
void PutWord16(int32_t value, unsigned char* bytes, int order) {
  store(static_cast<uint32_t>(value), bytes, 2, order);
}
void PutWord32(int32_t value, unsigned char* bytes, int order) {
  store(static_cast<uint32_t>(value), bytes, 4, order);
}

}  // namespace qvx::slid
