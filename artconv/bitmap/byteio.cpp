// Little-endian 16- and 32-bit reads and writes, and the read-ahead buffer.
#include <new>

#include "bitmap.h"
#include "qvx/os.h"

namespace qvx::artconv {

// Moves 16- and 32-bit values between a stream and memory, low byte first whatever the host's
// order, and hands out single bytes from a buffered stream. The read-ahead buffer may take more
// from the stream than its caller has consumed, so direct reads of the same stream should not be
// mixed in.
bool read_word(FILE* f, uint16_t* w) {
  unsigned char b[2];
  if (qvx::os::readStream(b, 2, f) != 2) return false;
  *w = static_cast<uint16_t>(b[0] | (b[1] << 8));
  return true;
}

bool read_dword(FILE* f, uint32_t* d) {
  unsigned char b[4];
  if (qvx::os::readStream(b, 4, f) != 4) return false;
  *d = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
  return true;
}

bool write_word(FILE* f, uint16_t w) {
  const unsigned char b[2] = {static_cast<unsigned char>(w), static_cast<unsigned char>(w >> 8)};
  return qvx::os::writeStream(b, 2, f) == 2;
}

bool write_dword(FILE* f, uint32_t d) {
  return write_word(f, static_cast<uint16_t>(d)) && write_word(f, static_cast<uint16_t>(d >> 16));
}

// Bytes from pos up to cnt are still unread; equal values mean empty, which makes the first call
// fill the buffer.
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
  if (a->pos == a->cnt) {
    a->cnt = qvx::os::readStream(a->buf, sizeof a->buf, a->f);
    a->pos = 0;
    // Both counters are now 0, so a later call tries the stream again.
    if (a->cnt == 0) return -1;
  }
  return a->buf[a->pos++];
}

void gbm_destroy_ahead(GbmAhead* a) { delete a; }

}  // namespace qvx::artconv
