// Field readers of the intermediate stream: hexadecimal and decimal numbers
// and one-character fields.
#include <algorithm>
#include <cstdint>

#include "qvx/icf/read.h"

namespace qvx::icf {
namespace {

// A number built digit by digit that stops growing at INT32_MAX, so a long
// digit run never wraps into a different (or negative) value.
struct Accumulator {
  int64_t value = 0;
  bool digits = false;

  void add(int base, int digit) {
    digits = true;
    value = std::min<int64_t>(value * base + digit, INT32_MAX);
  }
  int32_t get() const { return static_cast<int32_t>(value); }
  // At a record end or the end of input 0 is no value.
  int32_t positiveOrNone() const { return value < 1 ? -1 : get(); }
};

int hexDigit(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

int decDigit(int c) { return c >= '0' && c <= '9' ? c - '0' : -1; }

// What a record end (RS) right after the digits reads as.
enum class AtRecordEnd { PositiveOrNone, DigitsOrNone };

// A number field: digits accumulate, other characters are ignored. A US
// ends it with the value; the end of input gives the value, or -1 below 1.
int32_t readNumber(Source& in, int (*digitOf)(int), int base, AtRecordEnd atRecordEnd) {
  Accumulator n;
  for (;;) {
    int c = in.get();
    if (c == -1) return n.positiveOrNone();
    if (c == ICF_US) return n.get();
    if (c == ICF_RS) {
      in.unget(c);
      if (atRecordEnd == AtRecordEnd::PositiveOrNone) return n.positiveOrNone();
      return n.digits ? n.get() : -1;
    }
    if (int d = digitOf(c); d >= 0) n.add(base, d);
  }
}

}  // namespace

int32_t get_hex(Source& in) { return readNumber(in, hexDigit, 16, AtRecordEnd::PositiveOrNone); }

int32_t GetHex8(Source& in) {
  int32_t value = 0;
  int read = 0;
  while (read < 2) {
    int c = in.get();
    if (c == -1) return -1;
    if (c == ICF_US) break;
    if (c == ICF_RS) {
      in.unget(c);
      break;
    }
    ++read;
    if (int d = hexDigit(c); d >= 0) value = value * 16 + d;
  }
  return read == 0 ? -1 : value;
}

int32_t get_dec(Source& in) { return readNumber(in, decDigit, 10, AtRecordEnd::DigitsOrNone); }

int32_t get_long(Source& in) { return readNumber(in, decDigit, 10, AtRecordEnd::PositiveOrNone); }

int32_t b_get1b(Source& in) {
  int32_t last = 0;
  for (;;) {
    int c = in.get();
    if (c == -1) return -1;
    if (c == ICF_US) return last;
    if (c == ICF_RS) {
      in.unget(c);
      return -1;
    }
    if (c == ICF_ESC) {
      x_icf(in);  // a nested record stands for one character
      last = '.';
      continue;
    }
    last = c;
  }
}

}  // namespace qvx::icf
