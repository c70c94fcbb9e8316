// Position, seek and direct reads and writes on the source or the output,
// chosen by handle, and the floating-point byte copies.
#include <cstring>

#include "fileio.h"
#include "qvx/filt/oslayer.h"
#include "qvx/j7j.h"
#include "qvx/slid/sourceout.h"

namespace qvx::slid {
namespace {

// Routes position, seek and read calls by comparing the handle with the running conversion's
// source and output. Source calls go through the reader's buffer and pushed-back bytes; output
// calls flush gathered bytes before the file itself is touched, so that buffered and direct writes
// land in order. A handle of -1 matches neither, since it also marks a closed file.
bool isSource(const FileLayerState& f, int32_t handle) {
  return handle != -1 && handle == f.source.handle;
}
bool isOutput(const FileLayerState& f, int32_t handle) {
  return handle != -1 && handle == f.output.handle;
}

int64_t seekTo(int32_t handle, int64_t offset, int origin) {
  FileLayerState& f = FileLayers();
  if (isSource(f, handle)) return SourceSeek(f.source, offset, origin);
  if (!isOutput(f, handle)) return -1;
  OutputFlush();
  return filt::J7Jlseek(handle, offset, origin);
}

}  // namespace

int64_t FileTell(int32_t handle) {
  FileLayerState& f = FileLayers();
  if (isSource(f, handle)) return SourceTell(f.source);
  // Gathered bytes count as well: 2048 written and 10 in the buffer give 2058.
  if (isOutput(f, handle)) return f.output.written + f.output.filled;
  FatalExit(J7J_ERR_SEEK);
}

int64_t FileSeekFromStart(int32_t handle, int64_t pos) { return seekTo(handle, pos, 0); }

// pos counts back from the end: 10 becomes offset -10 from origin 2.
int64_t FileSeekFromEnd(int32_t handle, int64_t pos) { return seekTo(handle, -pos, 2); }

int32_t FileRead(int32_t handle, void* buffer, int32_t count) {
  FileLayerState& f = FileLayers();
  if (isSource(f, handle)) return SourceRead(f.source, buffer, count);
  if (isOutput(f, handle)) OutputFlush();
  int32_t got = filt::J7Jread(handle, buffer, count);
  if (got < 0) FatalExit(J7J_ERR_READ_SOURCE);
  return got;
}

int32_t FileWrite(const void* buffer, int32_t count) {
  OutputState& o = FileLayers().output;
  OutputFlush();
  OutputWriteAll(o, buffer, count);
  return count;
}

// The answer points into the conversion's state, so the next call overwrites it.
const unsigned char* DoubleToBytes(double value) {
  unsigned char* bytes = FileLayers().doubleBytes;
  std::memcpy(bytes, &value, sizeof value);
  return bytes;
}

double BytesToDouble(const unsigned char* bytes) {
  double value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

}  // namespace qvx::slid
