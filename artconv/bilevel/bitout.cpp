// Bit output of the encoder: codes into 16-bit units, units into the staging
// buffer, the staging buffer into the caller's output buffer.
#include "bitout.h"

#include <cstring>

namespace qvx::artconv::bilevel {
namespace {

void stage(EWORK& w, uint8_t byte) { w.E_ecbuf[w.stageLen++] = byte; }

uint8_t reversed(uint8_t b) {
  b = static_cast<uint8_t>((b & 0xF0) >> 4 | (b & 0x0F) << 4);
  b = static_cast<uint8_t>((b & 0xCC) >> 2 | (b & 0x33) << 2);
  return static_cast<uint8_t>((b & 0xAA) >> 1 | (b & 0x55) << 1);
}

}  // namespace

void putBits(EWORK& w, uint32_t bits, int n) {
  // At most 15 bits wait between calls and n is at most 16, so the accumulator never holds more
  // than 31. With 14 waiting and 5 added, the top 16 of the 19 are staged and 3 remain.
  w.acc = (w.acc << n) | (bits & ((1u << n) - 1));
  w.accBits = static_cast<uint8_t>(w.accBits + n);
  w.lineBits += static_cast<uint32_t>(n);
  if (w.accBits >= 16) {
    w.accBits = static_cast<uint8_t>(w.accBits - 16);
    uint32_t unit = w.acc >> w.accBits;
    stage(w, static_cast<uint8_t>(unit >> 8));
    stage(w, static_cast<uint8_t>(unit));
    w.acc &= (1u << w.accBits) - 1;
  }
}

void putCode(EWORK& w, uint16_t word) {
  // The lowest set bit is the end marker and the code stands above it. 0x3580 has its marker at
  // bit 7, so the length is 8 and the code is 0x35. A word of 0 has no marker and must not be
  // passed.
  int length = 15 - __builtin_ctz(word);
  putBits(w, static_cast<uint32_t>(word) >> (16 - length), length);
}

void alignTo(EWORK& w, int boundary) {
  // Full 16-bit units leave the accumulator at once, so accBits alone gives the position for a
  // boundary that divides 16.
  int over = w.accBits % boundary;
  if (over != 0) putBits(w, 0, boundary - over);
}

void flushBits(EWORK& w) {
  if (w.accBits == 0) return;
  int bytes = w.accBits <= 8 ? 1 : 2;
  uint32_t unit = w.acc << (bytes * 8 - w.accBits);
  if (bytes == 2) stage(w, static_cast<uint8_t>(unit >> 8));
  stage(w, static_cast<uint8_t>(unit));
  w.acc = 0;
  w.accBits = 0;
}

bool writecd(ECOMMON& block, bool all) {
  EWORK& w = block.E_ework;
  const bool lsbFirst = (block.E_eirunend & 0x04) != 0;
  for (;;) {
    int unit = all ? w.stageLen : (w.stageLen >= kStageSize ? kStageSize : 0);
    if (w.stageOut >= unit) {
      if (unit == 0) return true;
      // The unit is completely handed out; later bytes move to the front so that stage() has room
      // again.
      std::memmove(w.E_ecbuf, w.E_ecbuf + unit, static_cast<size_t>(w.stageLen - unit));
      w.stageLen = static_cast<uint16_t>(w.stageLen - unit);
      w.stageOut = 0;
      if (all) return true;
      continue;
    }
    if (block.E_eobuffer_u == nullptr || block.E_eonvalid_u >= block.E_eonmax_u) {
      block.E_erc = kEncOverrun;
      return false;
    }
    uint32_t room = block.E_eonmax_u - block.E_eonvalid_u;
    uint32_t count = static_cast<uint32_t>(unit - w.stageOut);
    if (count > room) count = room;
    uint8_t* to = block.E_eobuffer_u + block.E_eonvalid_u;
    const uint8_t* from = w.E_ecbuf + w.stageOut;
    for (uint32_t i = 0; i < count; ++i) to[i] = lsbFirst ? reversed(from[i]) : from[i];
    block.E_eonvalid_u += count;
    w.stageOut = static_cast<uint16_t>(w.stageOut + count);
    // A buffer filled exactly also suspends. stageOut keeps the position within the unit, so the
    // next call goes on with the byte after the last one copied.
    if (block.E_eonvalid_u == block.E_eonmax_u) {
      block.E_erc = kEncOutputFull;
      return false;
    }
  }
}

}  // namespace qvx::artconv::bilevel
