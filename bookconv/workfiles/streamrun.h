// The bytes a read stream holds in its buffer, read in place a run at a time.
#pragma once
#include <cstddef>
#include <cstdio>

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

}  // namespace qvx::conv
