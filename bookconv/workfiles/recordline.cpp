// Writing and reading the records of the work files.
#include "recordline.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "ground/context/abort.h"
#include "ground/context/convmsg.h"
#include "ground/words/unistr.h"
#include "workfile.h"
#include "qvx/msgnumbers.h"
#include "recordscan.h"
#include "streamrun.h"

namespace qvx::conv {

namespace {

// Records up to this size, line end included, are joined to their end in one write.
constexpr size_t kJoinedRecord = 512;

void requireStringService(const ConverterState& state) {
  if (state.lToken == 0) q7bFail(state.sink, msgno::kStringServiceOfBookConverterIsNotOpen);
}

// Writes length bytes of record and CR LF.
void putRecord(ConverterState& state, const char* record, size_t length, FILE* stream) {
  // A record and its line end go straight into the stream's buffer while
  // they fit: all records but the one that fills a buffer.
  char* at = nullptr;
  if (writeRoom(stream, at) >= length + 2) {
    std::memcpy(at, record, length);
    at[length] = '\r';
    at[length + 1] = '\n';
    fillRoom(stream, length + 2);
    return;
  }
  // The one that fills it goes out with its line end in one write (the
  // stream's call costs more than the copy); a long one as it stands, then
  // the end, so a record of any length needs no line buffer of its own.
  char line[kJoinedRecord];
  if (length + 2 <= sizeof line) {
    std::memcpy(line, record, length);
    line[length] = '\r';
    line[length + 1] = '\n';
    writeWorkFile(state, stream, line, length + 2);
    return;
  }
  writeWorkFile(state, stream, record, length);
  writeWorkFile(state, stream, "\r\n", 2);
}

}  // namespace

int16_t PutLine(ConverterState& state, const char* record, int length, FILE* stream) {
  const Q7Global& g = state.g;
  if (g.sOutTruncLen != 0 && length > g.sOutTruncLen) {
    convMessage(state.sink, kCompDriver, -msgno::kRecordIsLongerThanItsLimit);
    size_t total = std::strlen(record);
    convMessage(state.sink, kCompDriver, -msgno::kRecordInQuestion, "%s", total > 14 ? record + 14 : "");
    Q7Abort(msgno::kRecordIsLongerThanItsLimit);
  }
  requireStringService(state);
  putRecord(state, record, std::strlen(record), stream);
  return 0;
}

int16_t PutLineRunChecked(ConverterState& state, const char* text, size_t length, FILE* stream) {
  const int16_t limit = state.g.sOutTruncLen;
  if (limit != 0 && static_cast<long long>(length) > limit) {
    // Refused: the messages quote the record, which needs its end byte.
    const std::string record(text, length);
    return PutLine(state, record.c_str(), static_cast<int>(length), stream);
  }
  requireStringService(state);
  putRecord(state, text, length, stream);
  return 0;
}

void recordTooLong(const MessageSink& sink, const char* record) {
  convMessage(sink, kCompDriver, -msgno::kRecordIsLongerThanItsLimit);
  convMessage(sink, kCompDriver, -msgno::kRecordInQuestion, "%s", record);
  Q7Abort(msgno::kRecordIsLongerThanItsLimit);
}

namespace {

// Appends n bytes of a run without its carriage returns; returns the count stored.
size_t storeWithoutReturns(char* to, const char* from, size_t n) {
  // Most records hold one, just before their line feed: copy between them.
  size_t stored = 0;
  while (n > 0) {
    const char* cr = static_cast<const char*>(std::memchr(from, '\r', n));
    const size_t part = cr != nullptr ? static_cast<size_t>(cr - from) : n;
    std::memcpy(to + stored, from, part);
    stored += part;
    if (cr == nullptr) break;
    from += part + 1;
    n -= part + 1;
  }
  return stored;
}

// 8-bit records: a line feed ends one, carriage returns are dropped.
int16_t getTextLine(char* buffer, int16_t limit, FILE* stream) {
  const size_t room = static_cast<size_t>(limit) + 1;  // a byte past the limit shows the excess
  if (const int16_t length = plainBufferedLine(buffer, room, stream); length >= 0) return length;
  size_t stored = 0;
  bool ended = false;
  while (stored < room) {
    const char* at = nullptr;
    size_t run = bufferedRun(stream, at);
    if (run == 0) {
      // The buffer is empty (or not reachable): one byte the usual way, which refills it.
      const int c = getc_unlocked(stream);
      if (c == EOF) break;
      if (c == '\n') {
        ended = true;
        break;
      }
      if (c != '\r') buffer[stored++] = static_cast<char>(c);
      continue;
    }
    run = std::min(run, room - stored);
    const char* lineFeed = static_cast<const char*>(std::memchr(at, '\n', run));
    const size_t take = lineFeed != nullptr ? static_cast<size_t>(lineFeed - at) : run;
    stored += storeWithoutReturns(buffer + stored, at, take);
    consumeRun(stream, lineFeed != nullptr ? take + 1 : take);
    if (lineFeed != nullptr) {
      ended = true;
      break;
    }
  }
  buffer[stored] = '\0';
  if (stored == 0 && !ended) return -1;
  return static_cast<int16_t>(stored);
}

// 16-bit records: bytes are stored as read, a zero byte ends one.
int16_t getWideLine(char* buffer, int16_t limit, FILE* stream) {
  int stored = 0;
  int c;
  bool ended = false;
  while (stored <= limit && (c = getc_unlocked(stream)) != EOF) {
    if (c == 0) {
      ended = true;
      break;
    }
    buffer[stored++] = static_cast<char>(c);
  }
  buffer[stored] = '\0';
  if (stored == 0 && !ended) return -1;
  return static_cast<int16_t>(stored);
}

}  // namespace

namespace {

constexpr size_t kNotCopyable = static_cast<size_t>(-1);

// The length of the record at the front of the n bytes at `at` when it may
// be copied as it stands: whole there with its CR LF, its only carriage
// return, no zero byte, at most limit bytes long (and within
// state.g.sOutTruncLen), taken by `unchanged`; else kNotCopyable.
size_t copyableRecord(const ConverterState& state, const char* at, size_t n, int16_t limit, RecordTest unchanged) {
  const size_t window = std::min(n, static_cast<size_t>(limit) + 2);  // record, CR, LF
  // The first byte of the window that is no text must be the CR of its CR LF.
  const size_t length = recordStop(at, window);
  if (length + 2 > window || at[length] != '\r' || at[length + 1] != '\n') return kNotCopyable;
  const int16_t outLimit = state.g.sOutTruncLen;
  if (outLimit != 0 && length > static_cast<size_t>(outLimit)) return kNotCopyable;
  return unchanged(state, at, length) ? length : kNotCopyable;
}

}  // namespace

bool CopyRecordsAsTheyStand(ConverterState& state, FILE* from, FILE* to, int16_t limit, RecordTest unchanged) {
  // A closed string service and 16-bit records are the usual reading's to handle.
  if (state.lToken == 0 || state.g.bUniIn != 0 || limit < 0) return false;
  const char* at = nullptr;
  const size_t run = bufferedRun(from, at);
  char* room = nullptr;
  const size_t space = writeRoom(to, room);
  size_t taken = 0;
  for (size_t length; (length = copyableRecord(state, at + taken, run - taken, limit, unchanged)) != kNotCopyable;) {
    if (taken + length + 2 <= space) {
      taken += length + 2;
      continue;
    }
    if (taken > 0) break;
    // No room left for the first: it goes through the write that empties the buffer.
    writeWorkFile(state, to, at, length + 2);
    consumeRun(from, length + 2);
    return true;
  }
  if (taken == 0) return false;
  std::memcpy(room, at, taken);
  fillRoom(to, taken);
  consumeRun(from, taken);
  return true;
}

int16_t GetLineChecked(ConverterState& state, char* buffer, int16_t limit, FILE* stream) {
  requireStringService(state);
  // Unlocked: only the conversion's own thread reads its work files.
  return state.g.bUniIn != 0 ? getWideLine(buffer, limit, stream) : getTextLine(buffer, limit, stream);
}

}  // namespace qvx::conv
