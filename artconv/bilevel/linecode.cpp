// Coding of one line: runs, end-of-line codes and the two-dimensional modes.
#include "linecode.h"

#include "bitout.h"

namespace qvx::artconv::bilevel {
namespace {

constexpr uint16_t kMaxMakeUp = 2560;

// Mode codes as (bits, length).
struct Mode {
  uint8_t bits;
  uint8_t length;
};
constexpr Mode kPass{0x1, 4};
constexpr Mode kHorizontal{0x1, 3};
// Vertical modes for a1 - b1 = -3 .. 3.
constexpr Mode kVertical[7] = {{0x02, 7}, {0x02, 6}, {0x2, 3}, {0x1, 1},
                               {0x3, 3},  {0x03, 6}, {0x03, 7}};

void putMode(EWORK& w, Mode m) { putBits(w, m.bits, m.length); }

// The first change of the list after position a0 (entries at or before it are passed).
unsigned nextAfter(const uint8_t* list, unsigned from, int32_t a0) {
  while (static_cast<int32_t>(changeAt(list, from)) <= a0) ++from;
  return from;
}

bool oneDimensionalStep(EWORK& w, const uint8_t* current, uint16_t width) {
  uint16_t next = changeAt(current, w.codeIndex);
  putRun(w, static_cast<uint32_t>(next - w.a0), w.lineColour);
  w.a0 = next;
  w.lineColour ^= 1;
  ++w.codeIndex;
  return w.a0 < width;
}

bool twoDimensionalStep(EWORK& w, const uint8_t* current, const uint8_t* reference,
                        uint16_t width) {
  unsigned i = w.codeIndex = static_cast<uint16_t>(nextAfter(current, w.codeIndex, w.a0));
  int32_t a1 = changeAt(current, i);
  // b1: the first change of the reference after a0 into the colour opposite
  // to a0's; its index has the parity of that colour.
  unsigned j = w.refIndex = static_cast<uint16_t>(nextAfter(reference, w.refIndex, w.a0));
  if ((j & 1u) != w.lineColour) ++j;
  int32_t b1 = changeAt(reference, j);
  int32_t b2 = changeAt(reference, j + 1);
  if (b2 < a1) {
    putMode(w, kPass);
    w.a0 = b2;
  } else if (a1 - b1 >= -3 && a1 - b1 <= 3) {
    putMode(w, kVertical[a1 - b1 + 3]);
    w.a0 = a1;
    w.lineColour ^= 1;
  } else {
    int32_t a2 = changeAt(current, i + 1);
    int32_t from = w.a0 < 0 ? 0 : w.a0;
    putMode(w, kHorizontal);
    putRun(w, static_cast<uint32_t>(a1 - from), w.lineColour);
    putRun(w, static_cast<uint32_t>(a2 - a1), w.lineColour ^ 1);
    w.a0 = a2;
  }
  return w.a0 < width;
}

}  // namespace

void putEol(EWORK& w, int tag) {
  putBits(w, 0x001, 12);
  if (tag >= 0) putBits(w, static_cast<uint32_t>(tag), 1);
}

void putRun(EWORK& w, uint32_t run, int colour) {
  const uint16_t* low = colour ? w.E_ebcodel : w.E_ewcodel;
  const uint16_t* high = colour ? w.E_ebcodeh : w.E_ewcodeh;
  while (run >= kMaxMakeUp) {
    putCode(w, high[kMaxMakeUp / 64]);
    run -= kMaxMakeUp;
  }
  if (run >= 64) {
    putCode(w, high[run / 64]);
    run %= 64;
  }
  putCode(w, low[run]);
}

void startLine(EWORK& w) {
  w.a0 = w.E_eeol ? 0 : -1;
  w.lineColour = 0;
  w.codeIndex = 0;
  w.refIndex = 0;
}

bool codeStep(EWORK& w, const uint8_t* current, const uint8_t* reference, uint16_t width) {
  if (w.E_eeol) return oneDimensionalStep(w, current, width);
  return twoDimensionalStep(w, current, reference, width);
}

}  // namespace qvx::artconv::bilevel
