// Record framing of notebook and rules files, little-endian throughout:
//   header  8 bytes: usFileType (two letters), usFileSubType (two letters),
//           usFileLevel (two digits), usReserved (0)
//   record  chDataMarker 0xFF, usDescription (u16 type), usDataLength (u16),
//           then usDataLength bytes
//   end     0xFF, 0xFFFF, 0x0000 (5 bytes)
// Records are written and read field by field, never as raw structs. The
// FILE* entries are exported by buildcmn; the little-endian helpers and the
// byte-buffer reader and writer below are inline, for any library.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "qvx/export.h"
#include "qvx/bytes.h"

struct Q7FILEHEADER {
  uint16_t usFileType;     // two letters, first letter in the low byte
  uint16_t usFileSubType;  // two letters
  uint16_t usFileLevel;    // two digits
  uint16_t usReserved;     // 0
};

// The head of a record; its usDataLength bytes of data follow it in the file.
struct Q7FILEDATA {
  uint8_t chDataMarker;  // 0xFF
  uint16_t usDescription;
  uint16_t usDataLength;
};

#define Q7_FILE_HEADER_SIZE 8
#define Q7_RECORD_HEAD_SIZE 5
#define Q7_DATA_MARKER 0xFF
#define Q7_END_RECORD_TYPE 0xFFFF

// Results of Q7ReadRecordHead.
enum Q7RecordStatus {
  Q7_RECORD_OK = 0,          // a head with the marker 0xFF was read
  Q7_RECORD_EOF = 1,         // the file ended before the record
  Q7_RECORD_SHORT = 2,       // the file ended inside the head: damaged
  Q7_RECORD_BAD_MARKER = 3,  // the first byte is not 0xFF: damaged
};

// Each returns 0 on success, 1 when the file could not be written or read
// in full (a header of fewer than 8 bytes is a read failure).
QVX_API int Q7WriteFileHeader(FILE* file, const Q7FILEHEADER* header);
QVX_API int Q7ReadFileHeader(FILE* file, Q7FILEHEADER* header);
// Writes the head and `length` bytes of data.
QVX_API int Q7WriteRecord(FILE* file, uint16_t type, const void* data, uint16_t length);
// Reads a record head; Q7RecordStatus. On Q7_RECORD_OK the data follows.
// The end record reads as a head of type 0xFFFF and length 0.
QVX_API int Q7ReadRecordHead(FILE* file, Q7FILEDATA* head);
// Writes the end record.
QVX_API int WriteEOFData(FILE* file);
// 1 when the next two bytes are 0xFF 0xFF (the end record begins), else 0;
// nothing is consumed.
QVX_API int Q7PeekEndRecord(FILE* file);

#ifdef __cplusplus
namespace qvx::le {

// "BB" -> the u16 whose bytes in the file are 'B', 'B'.
constexpr uint16_t twoChars(const char (&text)[3]) {
  return static_cast<uint16_t>(static_cast<unsigned char>(text[0]) |
                               static_cast<unsigned char>(text[1]) << 8);
}

// Work files are little-endian.
inline void putU16(unsigned char* out, uint16_t value) { putLe16(out, value); }
inline void putU32(unsigned char* out, uint32_t value) { putLe32(out, value); }
inline uint16_t getU16(const unsigned char* in) { return getLe16(in); }
inline uint32_t getU32(const unsigned char* in) { return getLe32(in); }

// Reads fields in order from a byte buffer. A read past the end fails,
// reads nothing more and leaves ok() false, so a parser checks once at the
// end of a record.
class ByteReader {
 public:
  ByteReader(const void* data, size_t size)
      : data_(static_cast<const unsigned char*>(data)), size_(size) {}
  bool ok() const { return ok_; }
  size_t remaining() const { return size_ - pos_; }

  uint8_t u8() { return take(1) ? data_[pos_ - 1] : 0; }
  uint16_t u16() { return take(2) ? getU16(data_ + pos_ - 2) : 0; }
  uint32_t u32() { return take(4) ? getU32(data_ + pos_ - 4) : 0; }
  int32_t i32() { return static_cast<int32_t>(u32()); }
  int16_t i16() { return static_cast<int16_t>(u16()); }
  void bytes(void* out, size_t n) {
    if (take(n) && n > 0) std::memcpy(out, data_ + pos_ - n, n);
  }
  void skip(size_t n) { take(n); }
  // A char[size] field stored as `size` bytes: copied whole, and the last
  // byte forced to NUL, so the field is a string whatever the file held.
  template <size_t N>
  void field(char (&out)[N]) {
    bytes(out, N);
    out[N - 1] = '\0';
  }

 private:
  bool take(size_t n) {
    if (!ok_ || n > size_ - pos_) {
      ok_ = false;
      return false;
    }
    pos_ += n;
    return true;
  }
  const unsigned char* data_;
  size_t size_;
  size_t pos_ = 0;
  bool ok_ = true;
};

// Writes fields in order into a byte buffer of fixed size; overflow makes
// ok() false and writes nothing more.
class ByteWriter {
 public:
  ByteWriter(void* data, size_t size) : data_(static_cast<unsigned char*>(data)), size_(size) {}
  bool ok() const { return ok_; }
  size_t size() const { return pos_; }

  void u8(uint8_t v) {
    if (unsigned char* p = take(1)) *p = v;
  }
  void u16(uint16_t v) {
    if (unsigned char* p = take(2)) putU16(p, v);
  }
  void u32(uint32_t v) {
    if (unsigned char* p = take(4)) putU32(p, v);
  }
  void i16(int16_t v) { u16(static_cast<uint16_t>(v)); }
  void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
  void bytes(const void* in, size_t n) {
    unsigned char* p = take(n);
    if (p && n > 0) std::memcpy(p, in, n);
  }
  // A char[size] field as `size` bytes: the text up to its NUL (at most
  // size-1 bytes), then zeros, so nothing behind the text reaches the file.
  template <size_t N>
  void field(const char (&in)[N]) {
    unsigned char* p = take(N);
    if (!p) return;
    size_t length = strnlen(in, N - 1);
    std::memcpy(p, in, length);
    std::memset(p + length, 0, N - length);
  }

 private:
  unsigned char* take(size_t n) {
    if (!ok_ || n > size_ - pos_) {
      ok_ = false;
      return nullptr;
    }
    pos_ += n;
    return data_ + pos_ - n;
  }
  unsigned char* data_;
  size_t size_;
  size_t pos_ = 0;
  bool ok_ = true;
};

}  // namespace qvx::le
#endif
