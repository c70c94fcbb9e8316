// Coding of one line from its colour-change list: runs one-dimensionally, or
// pass, horizontal and vertical modes against the reference line.
#pragma once
#include <cstdint>
#include <cstring>

#include "qvx/artbilevel/encline.h"

namespace qvx::artconv::bilevel {

// A colour-change list lives in a caller's work buffer as 16-bit positions,
// ascending, starting from white (even entries turn black, odd turn white),
// closed by kSentinels copies of the line width.
inline constexpr unsigned kSentinels = 3;

inline uint16_t changeAt(const uint8_t* list, unsigned i) {
  uint16_t v;
  std::memcpy(&v, list + 2 * i, 2);
  return v;
}
inline void setChange(uint8_t* list, unsigned i, uint16_t v) { std::memcpy(list + 2 * i, &v, 2); }

// The end-of-line code, then its tag bit when tag is 0 or 1 (-1: none).
void putEol(EWORK& w, int tag);
// Codes a run of one colour (0 white, 1 black) with make-up and terminating codes.
void putRun(EWORK& w, uint32_t run, int colour);
// Prepares the coding of a line (a0 before its first pixel).
void startLine(EWORK& w);
// One coding step of the current line; each step writes a bounded number of
// bits. False when the line is complete.
bool codeStep(EWORK& w, const uint8_t* current, const uint8_t* reference, uint16_t width);

}  // namespace qvx::artconv::bilevel
