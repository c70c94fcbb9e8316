// Little-endian 16- and 32-bit reads and writes, and the read-ahead buffer.
#include <new>

#include "qvx/bitmap/bitmap.h"
#include "qvx/os.h"
#include "qvx/bytes.h"

namespace qvx::bitmap {

// Moves little-endian values between a stream and memory, and hands out single bytes from a large
// buffer. A short read returns false and leaves the target untouched. A GbmAhead fetches beyond
// the bytes it has handed out, so the stream's own position runs ahead of its reader.
bool read_word(FILE* f, uint16_t* w) {
  unsigned char b[2];
  if (qvx::os::readStream(b, 2, f) != 2) return false;
  *w = qvx::getLe16(b);
  return true;
}

bool read_dword(FILE* f, uint32_t* d) {
  unsigned char b[4];
  if (qvx::os::readStream(b, 4, f) != 4) return false;
  *d = qvx::getLe32(b);
  return true;
}

bool write_word(FILE* f, uint16_t w) {
  unsigned char b[2];
  qvx::putLe16(b, w);
  return qvx::os::writeStream(b, 2, f) == 2;
}

bool write_dword(FILE* f, uint32_t d) {
  unsigned char b[4];
  qvx::putLe32(b, d);
  return qvx::os::writeStream(b, 4, f) == 4;
}

struct GbmAhead {
  FILE* f;
  unsigned char buf[16384];
  size_t cnt = 0;
  size_t pos = 0;
};

GbmAhead* gbm_create_ahead(FILE* f) {
  auto* a = new (std::nothrow) GbmAhead;
  if (a) a->f = f;
  return a;
}

int gbm_read_ahead(GbmAhead* a) {
  // An empty buffer has pos equal to cnt; that also holds after -1, so a later call tries the
  // stream again.
  if (a->pos == a->cnt) {
    a->cnt = qvx::os::readStream(a->buf, sizeof a->buf, a->f);
    a->pos = 0;
    if (a->cnt == 0) return -1;
  }
  return a->buf[a->pos++];
}

// The stream is not closed here.
void gbm_destroy_ahead(GbmAhead* a) { delete a; }

}  // namespace qvx::bitmap
