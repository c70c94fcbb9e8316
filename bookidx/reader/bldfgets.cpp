// Reader of the interchange file: 8192-byte portions, one record at a time.
#include <cstdio>

#include "builder.h"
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
  return got > 0;
}

bool nextByte(XG& xg, unsigned char& byte) {
  if (xg.bf_bytes == 0 && !refill(xg)) return false;
  byte = *xg.xbuf++;
  --xg.bf_bytes;
  return true;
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
    unsigned char byte;
    if (!nextByte(xg, byte)) return kEndOfSource;
    if (byte == 0) byte = ' ';
    if (byte == kCR && takeLineFeed(xg)) {
      buffer[stored++] = kLF;
      return stored;
    }
    buffer[stored++] = byte;
  }
}

}  // namespace qvx::bookidx
