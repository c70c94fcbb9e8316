// Record framing over files: every field written and read byte by byte in
// little-endian order.
#include "qvx/buildcmn/framing.h"
#include "qvx/os.h"

namespace {

using namespace qvx::le;

// A size of 0 succeeds without touching the stream, so data may then be null; a null file fails
// even so.
bool writeAll(FILE* file, const void* data, size_t size) {
  return file && (size == 0 || qvx::os::writeStream(data, size, file) == size);
}

bool readAll(FILE* file, void* data, size_t size) {
  return file && qvx::os::readStream(data, size, file) == size;
}

}  // namespace

QVX_API int Q7WriteFileHeader(FILE* file, const Q7FILEHEADER* header) {
  if (!header) return 1;
  unsigned char bytes[Q7_FILE_HEADER_SIZE];
  putU16(bytes, header->usFileType);
  putU16(bytes + 2, header->usFileSubType);
  putU16(bytes + 4, header->usFileLevel);
  putU16(bytes + 6, header->usReserved);
  return writeAll(file, bytes, sizeof bytes) ? 0 : 1;
}

// Fills the caller's header only after all the bytes have arrived, so a short read returns 1 and
// leaves it unchanged.
QVX_API int Q7ReadFileHeader(FILE* file, Q7FILEHEADER* header) {
  unsigned char bytes[Q7_FILE_HEADER_SIZE];
  if (!header || !readAll(file, bytes, sizeof bytes)) return 1;
  header->usFileType = getU16(bytes);
  header->usFileSubType = getU16(bytes + 2);
  header->usFileLevel = getU16(bytes + 4);
  header->usReserved = getU16(bytes + 6);
  return 0;
}

// Type 0x0102 with length 5 goes out as the marker, 02 01, 05 00, then the five data bytes. Null
// data is accepted only with length 0.
QVX_API int Q7WriteRecord(FILE* file, uint16_t type, const void* data, uint16_t length) {
  if (!data && length > 0) return 1;
  unsigned char head[Q7_RECORD_HEAD_SIZE];
  head[0] = Q7_DATA_MARKER;
  putU16(head + 1, type);
  putU16(head + 3, length);
  return writeAll(file, head, sizeof head) && writeAll(file, data, length) ? 0 : 1;
}

QVX_API int Q7ReadRecordHead(FILE* file, Q7FILEDATA* head) {
  if (!file || !head) return Q7_RECORD_SHORT;
  unsigned char bytes[Q7_RECORD_HEAD_SIZE];
  size_t got = qvx::os::readStream(bytes, sizeof bytes, file);
  if (got == 0) return Q7_RECORD_EOF;
  // Tested before the size, so a single stray byte counts as a bad marker, while a cut-off head
  // that starts with the marker is short.
  if (bytes[0] != Q7_DATA_MARKER) return Q7_RECORD_BAD_MARKER;
  if (got < sizeof bytes) return Q7_RECORD_SHORT;
  head->chDataMarker = bytes[0];
  head->usDescription = getU16(bytes + 1);
  head->usDataLength = getU16(bytes + 3);
  return Q7_RECORD_OK;
}

QVX_API int WriteEOFData(FILE* file) { return Q7WriteRecord(file, Q7_END_RECORD_TYPE, nullptr, 0); }

QVX_API int Q7PeekEndRecord(FILE* file) {
  if (!file) return 0;
  long at = std::ftell(file);
  // Without a known position the peek could not be undone, so nothing is read.
  if (at < 0) return 0;
  unsigned char bytes[2];
  bool end = readAll(file, bytes, sizeof bytes) && bytes[0] == Q7_DATA_MARKER &&
             bytes[1] == Q7_DATA_MARKER;
  // A short read leaves the end-of-file or error flag set; later reads must not see it.
  std::clearerr(file);
  std::fseek(file, at, SEEK_SET);
  return end ? 1 : 0;
}
