// The next interchange record where it lies in the input's buffer, without
// a copy; inline, as it runs once a record.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "ground/builder.h"

namespace qvx::bookidx {

// The record bldfgets would give, without a copy where it lies whole in the
// input's buffer, its CR LF there too (most records): record points at its
// bytes there (without the line end; valid until the next call), else at
// spare, which bldfgets filled. Returns as bldfgets.
inline int32_t bldfnext(const unsigned char*& record, unsigned char* spare, int32_t max, XG& xg) {
  constexpr unsigned char kCR = 0x0D, kLF = 0x0A;
  const int32_t room = std::min(xg.bf_bytes, max);
  const void* cr = std::memchr(xg.xbuf, kCR, static_cast<size_t>(room));
  if (cr != nullptr) {
    const auto at = static_cast<int32_t>(static_cast<const unsigned char*>(cr) - xg.xbuf);
    if (at + 1 < xg.bf_bytes && xg.xbuf[at + 1] == kLF) {
      record = xg.xbuf;
      xg.xbuf += at + 2;
      xg.bf_bytes -= at + 2;
      return at + 1;
    }
  }
  record = spare;
  return bldfgets(spare, max, xg);
}

}  // namespace qvx::bookidx
