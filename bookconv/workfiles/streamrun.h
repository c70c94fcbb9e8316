// The bytes a stream holds in its buffer, read and written in place a run at a time.
#pragma once
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace qvx::conv {

// The run of bytes the stream has buffered and not yet given out (bytes
// pushed back included), through the C library's read pointers; 0 when the
// buffer is empty, or where those pointers are not known: the caller then
// reads a byte the usual way, which refills the buffer. Only for streams
// that one thread reads, as getc_unlocked.
inline size_t bufferedRun(FILE* stream, const char*& at) {
#ifdef __GLIBC__
  at = stream->_IO_read_ptr;
  return stream->_IO_read_end > at ? static_cast<size_t>(stream->_IO_read_end - at) : 0;
#else
  (void)stream;
  at = nullptr;
  return 0;
#endif
}

// Takes n bytes of the run bufferedRun gave as read.
inline void consumeRun(FILE* stream, size_t n) {
#ifdef __GLIBC__
  stream->_IO_read_ptr += n;
#else
  (void)stream;
  (void)n;
#endif
}

// The room the stream's buffer has left for writing, through the C
// library's write pointers (the test putc_unlocked makes); 0 when it has
// none, or where those pointers are not known: the caller then writes the
// usual way, which empties a full buffer to the file. Only for streams one
// thread writes.
inline size_t writeRoom(FILE* stream, char*& at) {
#ifdef __GLIBC__
  at = stream->_IO_write_ptr;
  return stream->_IO_write_end > at ? static_cast<size_t>(stream->_IO_write_end - at) : 0;
#else
  (void)stream;
  at = nullptr;
  return 0;
#endif
}

// Takes n bytes of the room writeRoom gave as written.
inline void fillRoom(FILE* stream, size_t n) {
#ifdef __GLIBC__
  stream->_IO_write_ptr += n;
#else
  (void)stream;
  (void)n;
#endif
}

// Stores n bytes in the room the stream's buffer has left, as n calls of
// putc_unlocked would, without a call of the C library; false, with nothing
// stored, where they do not fit.
inline bool putRun(FILE* stream, const void* bytes, size_t n) {
  char* at = nullptr;
  if (writeRoom(stream, at) < n) return false;
  std::memcpy(at, bytes, n);
  fillRoom(stream, n);
  return true;
}

}  // namespace qvx::conv
