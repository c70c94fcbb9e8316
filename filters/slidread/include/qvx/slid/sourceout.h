// The presentation filter's plain source reader (2048-byte buffer, unlimited
// push-back), its output writer (2048-byte buffer) and its fatal exit.
#pragma once
#include <cstdint>

namespace qvx::slid {

// Failures end the conversion through FatalExit with a filter result code.
void SourceOpen(const char* path);
int SourceGetByte();       // the next byte, or -1 at the end
void SourceUngetByte(int c);

void OutputOpen(const char* path);
void OutputPutByte(int c);
void OutputFlush();
// A file deleted at every end of the conversion (may be absent).
void OutputSetTempFile(const char* path);

// The handles of the open source and output (-1 when closed).
int32_t SourceHandle();
int32_t OutputHandle();

int64_t FileTell(int32_t handle);
int64_t FileSeekFromStart(int32_t handle, int64_t pos);
int64_t FileSeekFromEnd(int32_t handle, int64_t pos);
int32_t FileRead(int32_t handle, void* buffer, int32_t count);
int32_t FileWrite(const void* buffer, int32_t count);

// Normal end: the source closed, the output flushed and closed, the
// temporary file deleted.
void FilesClose();
// Closes the source, deletes the temporary file, closes the output and
// deletes it unless `code` is 12, then ends the conversion with `code`.
[[noreturn]] void FatalExit(int32_t code);

// The 8 bytes of a double in host order, in a buffer that the next call
// overwrites; and the value read back from 8 bytes.
const unsigned char* DoubleToBytes(double value);
double BytesToDouble(const unsigned char* bytes);

}  // namespace qvx::slid
