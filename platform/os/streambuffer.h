// Buffers of our own for the streams the seam opens, alive until the stream is closed.
#pragma once
#include <cstdio>

namespace qvx::os {

// Bytes a stream reads or writes per system call. The C library's default
// (4 KB) costs one call per 4 KB of a work file, each costly on a virtual
// machine.
inline constexpr size_t kStreamBufferSize = 64 * 1024;

// Gives a stream just opened (no byte read or written yet) a buffer of
// kStreamBufferSize; without memory for it, the stream keeps the default
// one. Returns the stream.
FILE* withOwnBuffer(FILE* stream);

// Closes the stream, then frees the buffer withOwnBuffer gave it.
int closeWithBuffer(FILE* stream);

}  // namespace qvx::os
