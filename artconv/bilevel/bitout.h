// Bit output of the encoder: the accumulator, the staging buffer and its
// hand-over into the caller's output buffer.
#pragma once
#include <cstdint>

#include "qvx/artbilevel/encline.h"

namespace qvx::artconv::bilevel {

// Appends the n (at most 16) low bits of bits, first bit most significant.
void putBits(EWORK& w, uint32_t bits, int n);
// Appends a table word: the code followed by its end marker bit.
void putCode(EWORK& w, uint16_t word);
// Appends zero bits until the stream stands on a multiple of boundary bits.
void alignTo(EWORK& w, int boundary);
// Stores the bits still in the accumulator: one byte for up to 8, else two.
void flushBits(EWORK& w);
// Hands staged bytes to the caller: whole 256-byte units, or everything when
// all is set. False when the encoder must suspend (E_erc set: 0x2100 when
// the output buffer filled, 0x8108 when it was full already).
bool writecd(ECOMMON& block, bool all);

}  // namespace qvx::artconv::bilevel
