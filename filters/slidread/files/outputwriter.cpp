// The output writer: bytes gathered 2048 at a time, and the file's end of a
// conversion, normal or fatal.
#include <cstring>

#include "fileio.h"
#include "layerstate.h"
#include "qvx/filt/kernel.h"
#include "qvx/filt/oslayer.h"
#include "qvx/filt/services.h"
#include "qvx/j7j.h"
#include "qvx/slid/sourceout.h"

namespace qvx::slid {
namespace {

// Gathers output bytes in a 2048-byte buffer, passes them on when it is full or a flush is asked
// for, and ends a conversion's files normally or after a fatal error. The state is shared with the
// source reader and renewed for each conversion. FilesClose flushes before it closes, while
// FatalExit drops the gathered bytes; both delete the temporary file.
void forgetText(char*& text) {
  filt::J7Jfree(text);
  text = nullptr;
}

}  // namespace

FileLayerState& FileLayers() {
  static FileLayerState state;
  return ForThisConversion(state);
}

int32_t OutputHandle() { return FileLayers().output.handle; }

void OutputOpen(const char* path) {
  OutputState& o = FileLayers().output;
  CloseOutput(o);
  o.name = path ? CopyText(path) : nullptr;
  // A null path ends with the open error, a failed copy with the memory error.
  if (!o.name) FatalExit(path ? J7J_ERR_MEMORY : J7J_ERR_OPEN_SOURCE);
  o.handle = filt::J7Jopen(o.name, 2, 0);
  if (o.handle == -1) FatalExit(J7J_ERR_OPEN_SOURCE);
  o.filled = 0;
  o.written = 0;
}

void OutputWriteAll(OutputState& o, const void* bytes, int32_t count) {
  if (count <= 0) return;
  int32_t put = filt::J7Jwrite(o.handle, bytes, count);
  if (put < 0) FatalExit(J7J_ERR_WRITE_ICF);
  if (put != count) FatalExit(J7J_ERR_DISK_FULL);
  o.written += put;
}

void OutputFlush() {
  OutputState& o = FileLayers().output;
  int32_t count = o.filled;
  o.filled = 0;  // a failed write ends the conversion: nothing is written twice
  OutputWriteAll(o, o.buffer, count);
}

void OutputPutByte(int c) {
  OutputState& o = FileLayers().output;
  // A full buffer waits for the next byte, so byte 2049 causes the first write.
  if (o.filled == kFileBuffer) OutputFlush();
  o.buffer[o.filled++] = static_cast<unsigned char>(c);
}

void OutputSetTempFile(const char* path) {
  OutputState& o = FileLayers().output;
  forgetText(o.tempName);
  if (!path) return;
  o.tempName = CopyText(path);
  if (!o.tempName) FatalExit(J7J_ERR_MEMORY);
}

void CloseOutput(OutputState& o) {
  if (o.handle != -1) filt::J7Jclose(o.handle);
  o.handle = -1;
  o.filled = 0;
  forgetText(o.name);
}

void DeleteTempFile(OutputState& o) {
  if (o.tempName) filt::J7Junlink(o.tempName);
  forgetText(o.tempName);
}

void FilesClose() {
  FileLayerState& f = FileLayers();
  CloseSource(f.source);
  // Must come before CloseOutput, which sets the fill count to 0.
  if (f.output.handle != -1) OutputFlush();
  CloseOutput(f.output);
  DeleteTempFile(f.output);
}

void FatalExit(int32_t code) {
  FileLayerState& f = FileLayers();
  CloseSource(f.source);
  DeleteTempFile(f.output);
  // Partial output is deleted, except after J7J_ERR_CONVERSION. CloseOutput comes later because it
  // frees the name that the unlink needs.
  if (f.output.name && code != J7J_ERR_CONVERSION) {
    filt::J7Jclose(f.output.handle);
    f.output.handle = -1;
    filt::J7Junlink(f.output.name);
  }
  CloseOutput(f.output);
  filt::EndConversion(code);
}

}  // namespace qvx::slid
