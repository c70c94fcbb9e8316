// Records of the converter's work files and of the book interchange file:
// one line of 8-bit text in the book's code page, ended by CR LF, written
// and read in binary mode.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "ground/context/convstate.h"
#include "recordscan.h"
#include "streamrun.h"

namespace qvx::conv {

// Writes record and CR LF. length is checked against state.g.sOutTruncLen (0: no
// limit): a longer record writes -5108 and -5138 (the record from its
// fifteenth character on) and ends the conversion with 5108. Ends with 5004
// when the string service is closed, 5094 when the write fails. Returns 0.
int16_t PutLine(ConverterState& state, const char* record, int length, FILE* stream);

// PutLineRun with every check, for the record the inline path does not take.
int16_t PutLineRunChecked(ConverterState& state, const char* text, size_t length, FILE* stream);

// Stores indent blanks, the length bytes at text and CR LF in the room the
// stream's buffer has left, when the record is within its limit and fits
// there: the usual record is written with no call but the copy. False,
// with nothing stored, for any other.
inline bool storeRecord(const ConverterState& state, size_t indent, const char* text, size_t length, FILE* stream) {
  const size_t total = indent + length;
  const int16_t limit = state.g.sOutTruncLen;
  char* at = nullptr;
  if ((limit != 0 && static_cast<long long>(total) > limit) || state.lToken == 0 || writeRoom(stream, at) < total + 2)
    return false;
  std::memset(at, ' ', indent);
  std::memcpy(at + indent, text, length);
  at[total] = '\r';
  at[total + 1] = '\n';
  fillRoom(stream, total + 2);
  return true;
}

// PutLine on the record of the length bytes at text, which need not end
// there (a line of a larger text).
inline int16_t PutLineRun(ConverterState& state, const char* text, size_t length, FILE* stream) {
  if (storeRecord(state, 0, text, length, stream)) return 0;
  return PutLineRunChecked(state, text, length, stream);
}

// PutLineRun on indent blanks and then the length bytes at text.
inline int16_t PutIndentedLineRun(ConverterState& state, size_t indent, const char* text, size_t length,
                                  FILE* stream) {
  if (storeRecord(state, indent, text, length, stream)) return 0;
  std::string record(indent, ' ');
  record.append(text, length);
  return PutLineRunChecked(state, record.data(), record.size(), stream);
}

// The usual 8-bit record: whole in the stream's buffer within room bytes,
// ended by its line feed or CR LF, with no other carriage return and no
// zero byte. It is copied in one piece; -1, with nothing read, for any
// other (GetLine's checked path reads it a run at a time).
inline int16_t plainBufferedLine(char* buffer, size_t room, FILE* stream) {
  const char* at = nullptr;
  const size_t window = std::min(bufferedRun(stream, at), room);
  const size_t length = recordStop(at, window);
  if (length == window) return -1;
  size_t taken = length + 1;
  if (at[length] == '\r') {
    if (length + 1 == window || at[length + 1] != '\n') return -1;
    ++taken;
  } else if (at[length] != '\n') {
    return -1;  // a zero byte, which the record keeps
  }
  std::memcpy(buffer, at, length);
  buffer[length] = '\0';
  consumeRun(stream, taken);
  return static_cast<int16_t>(length);
}

// GetLine with every check, for the record the inline path does not take.
int16_t GetLineChecked(ConverterState& state, char* buffer, int16_t limit, FILE* stream);

// Reads one record into buffer, which holds limit + 2 bytes. 8-bit input
// (state.g.bUniIn 0): a line feed ends the record and is not stored, carriage
// returns are dropped; 16-bit input: bytes are stored as read and a zero
// byte ends the record. At most limit + 1 bytes are stored, so that a
// caller sees that a record was longer; the rest stays for the next call.
// A last record without its end is returned as it is. Returns the length,
// or -1 at the end of the file.
// Inline: the usual record is copied from the stream's buffer where it is
// read, with no call but the copy.
inline int16_t GetLine(ConverterState& state, char* buffer, int16_t limit, FILE* stream) {
  if (state.lToken != 0 && state.g.bUniIn == 0 && limit >= 0)
    if (const int16_t length = plainBufferedLine(buffer, static_cast<size_t>(limit) + 1, stream); length >= 0)
      return length;
  return GetLineChecked(state, buffer, limit, stream);
}

// Whether the length bytes at record (which need not end there) pass a test.
using RecordTest = bool (*)(const ConverterState& state, const char* record, size_t length);

// Copies the next records of `from` with their CR LF to `to` while each
// stands whole in the stream's buffer, ends with its only carriage return,
// holds no zero byte, is at most limit bytes long (and within
// state.g.sOutTruncLen) and `unchanged` takes it: what GetLine and PutLine
// would make of them one by one, in one copy from buffer to buffer. True
// when it copied one at least; false, with nothing read or written, when the
// next record is to be read the usual way.
bool CopyRecordsAsTheyStand(ConverterState& state, FILE* from, FILE* to, int16_t limit, RecordTest unchanged);

// A record read longer than its limit: writes -5108 and -5138 with the
// record and ends the conversion with 5108.
[[noreturn]] void recordTooLong(const MessageSink& sink, const char* record);

}  // namespace qvx::conv
