// Reader of the interchange file: 8192-byte portions, one record at a time.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "ground/builder.h"
#include "qvx/os.h"

namespace qvx::bookidx {

namespace {
constexpr unsigned char kCR = 0x0D;
constexpr unsigned char kLF = 0x0A;

// Reads the next portion; false when nothing is left.
bool refill(XG& xg) {
  if (xg.src_eof != 0) return false;
  size_t got = qvx::os::readStream(xg.xbuf_st, kSourcePortion, xg.SOURCE);
  xg.xbuf = xg.xbuf_st;
  xg.bf_bytes = static_cast<int32_t>(got);
  // A short portion is the end only when the file has ended: a read that
  // failed must not pass for the end and leave a book without its tail.
  if (got < kSourcePortion && !std::feof(xg.SOURCE))
    bldretn("HVBBUILD", bldfmt("error reading %s", xg.pSRCname ? xg.pSRCname : ""), BLDX_NO_SOURCE,
            xg);
  if (got < kSourcePortion) xg.src_eof = 1;
  // A NUL is stored as a blank: replaced once in the portion rather than in
  // every record.
  for (void* nul = std::memchr(xg.xbuf_st, 0, got); nul != nullptr;
       nul = std::memchr(nul, 0, static_cast<size_t>(xg.xbuf_st + got - static_cast<unsigned char*>(nul))))
    *static_cast<unsigned char*>(nul) = ' ';
  return got > 0;
}

// After a carriage return: a line feed follows (and is consumed), looking
// into the next portion when the return ended this one.
bool takeLineFeed(XG& xg) {
  if (xg.bf_bytes == 0 && !refill(xg)) return false;
  if (*xg.xbuf != kLF) return false;
  ++xg.xbuf;
  --xg.bf_bytes;
  return true;
}
}  // namespace

bool bldfopen(XG& xg) {
  if (xg.xbuf_st == nullptr)
    xg.xbuf_st = static_cast<unsigned char*>(bldgstor("HVBBUILD:XG_p->xbuf", kSourcePortion, xg));
  xg.xbuf = xg.xbuf_st;
  xg.bf_bytes = 0;
  xg.src_eof = 0;
  xg.SOURCE = xg.pSRCname != nullptr ? qvx::os::openStream(xg.pSRCname, "rb") : nullptr;
  return xg.SOURCE != nullptr;
}

int32_t bldfgets(unsigned char* buffer, int32_t max, XG& xg) {
  int32_t stored = 0;
  for (;;) {
    if (stored >= max) return kRecordTooLong;
    if (xg.bf_bytes == 0 && !refill(xg)) return kEndOfSource;
    // The plain bytes of this portion in one run, up to a carriage return,
    // the room or the portion's end, copied at once.
    const unsigned char* from = xg.xbuf;
    const int32_t run = std::min(xg.bf_bytes, max - stored);
    const void* cr = std::memchr(from, kCR, static_cast<size_t>(run));
    const int32_t taken = cr ? static_cast<int32_t>(static_cast<const unsigned char*>(cr) - from) : run;
    unsigned char* to = buffer + stored;
    std::memcpy(to, from, static_cast<size_t>(taken));
    stored += taken;
    xg.xbuf += taken;
    xg.bf_bytes -= taken;
    if (taken == run) continue;
    ++xg.xbuf;  // the carriage return
    --xg.bf_bytes;
    if (takeLineFeed(xg)) {
      buffer[stored++] = kLF;
      return stored;
    }
    buffer[stored++] = kCR;
  }
}

}  // namespace qvx::bookidx
