// Byte-order helpers of the picture readers: swaps by a marker, fields in
// the order a marker names, and big-endian integers of 8 to 32 bits read from a file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace qvx::artconv {

// The marker that says the data is big-endian; any other value means the
// host's (little-endian) order.
inline constexpr int kBigEndianData = 100;
inline constexpr int kHostOrderData = 200;

uint16_t usSwapBytesShort(uint16_t value, int marker);
uint32_t ulSwapBytesLong(uint32_t value, int marker);

// A field of size bytes (2 or 4) stored in the order the marker names.
uint32_t ulFieldInOrder(const unsigned char* bytes, size_t size, int marker);

// A big-endian integer of bits (8, 16, 24 or 32) bits; any other count reads
// nothing and gives 0, and so does a read past the end (ok, when given,
// tells which).
int32_t qvxlQuirkFreadSigned(FILE* file, int bits, bool* ok = nullptr);
uint32_t qvxulQuirkFreadUnSigned(FILE* file, int bits, bool* ok = nullptr);

}  // namespace qvx::artconv
