// Byte-at-a-time input and output of a converter: a buffered input with an
// unlimited push-back stack, a double-buffered output that can take back
// bytes already written, and redirection of both to callbacks.
#pragma once
#include <cstdint>

namespace qvx::filt {

using ByteGetFn = int (*)(void);         // next byte, -1 at the end
using ByteUngetFn = void (*)(int c);     // takes a byte back
using BytePutFn = void (*)(int c);
using ByteUnputFn = int (*)(void);       // the byte taken back, or -1
using ByteSeenFn = void (*)(int c);      // observer of a byte read or pushed back

// Sets up input handle `in` and output handle `out` (either may be -1) with
// buffers of `size` bytes and reads the first block. 0, 8 (memory) or 2 (read
// error).
int b_open(int32_t in, int32_t out, int32_t size);
// Writes out the output still held and frees the buffers.
void b_close();
int b_getc();
int qGetc();
// The bytes b_getc would give next straight from the input block: set only
// while nothing is pushed back, the input is not redirected and no observer
// sees the bytes read; the run stops short of the block's last byte and of
// the next progress step, so that taking it never needs the slow cases.
// Answers how many (0: read byte by byte) and where they stand; they stay
// valid until the next read.
int32_t b_peekrun(const unsigned char** bytes);
// Takes the first `count` bytes of the run b_peekrun answered, as `count`
// calls of b_getc would.
void b_takerun(int32_t count);
void b_unget(int c);
void b_putc(int c);
void qPutc(int c);
int b_unput();
int32_t b_read(int32_t handle, unsigned char* buffer, int32_t count);
int32_t b_write(int32_t handle, const unsigned char* buffer, int32_t count);
int64_t b_pos();
// Reads of the input file past its end since b_open: a reader that meets
// the end inside something it was reading shows it here.
int64_t ReadsPastEnd();
// The offset in the input file of the next byte read from it, less the
// bytes pushed back.
int64_t InputOffset();
int64_t BytesRead();
int64_t BytesWritten();

void RedirectOutput(BytePutFn put, ByteUnputFn unput);
void RedirectOutputClose();
void RedirectInput(ByteGetFn get);
void RedirectInputClose();
void RedirectGetUnget(ByteGetFn get, ByteUngetFn unget);
void CopyGetUnget(ByteSeenFn onGet, ByteSeenFn onUnget);
void CopyGetUngetClose();

int RewindSourceFile();
void SetBGetPosition(int64_t position, int clear);
void WriteMainBuffer(int32_t handle, const unsigned char* buffer, int32_t count);
void SetMaxComBufferSize(int32_t size);

// End of a conversion: err_exit closes the input and output files when open;
// the kernel frees everything between conversions.
void CloseByteIoFiles();
void ResetByteIo();

}  // namespace qvx::filt
