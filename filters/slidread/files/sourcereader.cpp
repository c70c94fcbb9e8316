// The plain source reader: 2048 bytes per read, pushed-back bytes first.
#include <algorithm>

#include "fileio.h"
#include "qvx/filt/kernel.h"
#include "qvx/filt/oslayer.h"
#include "qvx/filt/services.h"
#include "qvx/filt/spill.h"
#include "qvx/j7j.h"
#include "qvx/slid/sourceout.h"

namespace qvx::slid {
namespace {

// Hands out the source byte by byte from a 2048-byte buffer, pushed-back bytes first. The file's
// own position runs ahead by what is buffered, so SourceTell works out the reader's place, and
// SourceRead seeks there before it reads directly. End of file and a closed source answer -1,
// while a failed read ends the conversion.
constexpr int32_t kPushBackStart = 500;

void dropPushBack(SourceState& s) {
  if (s.pushBack != -1) filt::bufclose(s.pushBack);
  s.pushBack = -1;
  s.pushed = 0;
}

// Forgets the buffer: the next byte is read from `offset`.
void restartAt(SourceState& s, int64_t offset) {
  s.filled = 0;
  s.at = 0;
  s.bufferOffset = offset;
}

// The offset moves past the used buffer: a full one at 0 is followed by one at 2048. Answers false
// at end of file.
bool refill(SourceState& s) {
  s.bufferOffset += s.filled;
  s.filled = 0;
  s.at = 0;
  int32_t got = filt::J7Jread(s.handle, s.buffer, kFileBuffer);
  if (got < 0) FatalExit(J7J_ERR_READ_SOURCE);
  s.filled = got;
  return got > 0;
}

}  // namespace

void CloseSource(SourceState& s) {
  dropPushBack(s);
  if (s.handle != -1) filt::J7Jclose(s.handle);
  s.handle = -1;
  restartAt(s, 0);
}

int32_t SourceHandle() { return FileLayers().source.handle; }

void SourceOpen(const char* path) {
  SourceState& s = FileLayers().source;
  CloseSource(s);
  s.handle = path ? filt::J7Jopen(path, 1, 0) : -1;
  if (s.handle == -1) FatalExit(J7J_ERR_OPEN_SOURCE);
}

int SourceGetByte() {
  SourceState& s = FileLayers().source;
  if (s.pushed > 0) {
    int c = filt::bufunput(s.pushBack);
    if (--s.pushed == 0) dropPushBack(s);
    return c;
  }
  if (s.handle == -1) return -1;
  if (s.at >= s.filled && !refill(s)) return -1;
  // Pushed-back bytes have returned above, so reading one again doesn't count it twice.
  filt::CountInputByte();
  return s.buffer[s.at++];
}

void SourceUngetByte(int c) {
  SourceState& s = FileLayers().source;
  if (s.pushBack == -1) {
    s.pushBack = filt::bufopen(kPushBackStart);
    if (s.pushBack == -1) FatalExit(J7J_ERR_MEMORY);
  }
  filt::bufput(c & 0xFF, s.pushBack);
  ++s.pushed;
}

// Bytes of the source consumed so far: pushed-back bytes count as unread.
int64_t SourceTell(const SourceState& s) {
  // A buffer at 2048 with 10 bytes read and 3 pushed back gives 2055.
  return std::max<int64_t>(0, s.bufferOffset + s.at - s.pushed);
}

int64_t SourceSeek(SourceState& s, int64_t offset, int origin) {
  int64_t position = filt::J7Jlseek(s.handle, offset, origin);
  // A failed seek keeps the buffer and the pushed-back bytes.
  if (position < 0) return -1;
  if (origin == 0) dropPushBack(s);
  restartAt(s, position);
  return position;
}

int32_t SourceRead(SourceState& s, void* buffer, int32_t count) {
  // A direct read goes on from where the byte reader stands.
  if (SourceSeek(s, SourceTell(s), 0) < 0) FatalExit(J7J_ERR_READ_SOURCE);
  int32_t got = filt::J7Jread(s.handle, buffer, count);
  if (got < 0) FatalExit(J7J_ERR_READ_SOURCE);
  // The seek above left bufferOffset at the reader's place: 100 bytes read at 2055 move it to
  // 2155.
  restartAt(s, s.bufferOffset + got);
  return got;
}

}  // namespace qvx::slid
