// Numbers stored in either byte order: order 0 is the host's (little-endian),
// order 1 byte-swapped.
#pragma once
#include <cstdint>

namespace qvx::slid {

int16_t GetWord16(const unsigned char* bytes, int order);
uint16_t GetUWord16(const unsigned char* bytes, int order);
int32_t GetWord32(const unsigned char* bytes, int order);
void PutWord16(int32_t value, unsigned char* bytes, int order);
void PutWord32(int32_t value, unsigned char* bytes, int order);

}  // namespace qvx::slid
