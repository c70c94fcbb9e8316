// Writing and reading the records of the work files.
#include "recordline.h"

#include <cstring>

#include "abort.h"
#include "convmsg.h"
#include "unistr.h"
#include "workfile.h"
#include "qvx/msgnumbers.h"

namespace qvx::conv {

namespace {

void requireStringService(const ConverterState& state) {
  if (state.lToken == 0) q7bFail(state.sink, msgno::kStringServiceOfBookConverterIsNotOpen);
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
  // The record goes out as it stands (the service's output copy is a plain
  // copy), so a record of any length needs no line buffer.
  writeWorkFile(state, stream, record, std::strlen(record));
  writeWorkFile(state, stream, "\r\n", 2);
  return 0;
}

void recordTooLong(const MessageSink& sink, const char* record) {
  convMessage(sink, kCompDriver, -msgno::kRecordIsLongerThanItsLimit);
  convMessage(sink, kCompDriver, -msgno::kRecordInQuestion, "%s", record);
  Q7Abort(msgno::kRecordIsLongerThanItsLimit);
}

int16_t GetLine(ConverterState& state, char* buffer, int16_t limit, FILE* stream) {
  requireStringService(state);
  // A local copy: the stores into buffer would make the compiler load the
  // flag again for every byte.
  const bool uniIn = state.g.bUniIn != 0;
  int stored = 0;
  int c;
  bool ended = false;  // the record's end byte was read
  // Unlocked: only the conversion's own thread reads its work files.
  while (stored <= limit && (c = getc_unlocked(stream)) != EOF) {
    if (uniIn) {
      if (c == 0) {
        ended = true;
        break;
      }
    } else if (c == '\n') {
      ended = true;
      break;
    } else if (c == '\r') {
      continue;
    }
    buffer[stored++] = static_cast<char>(c);
  }
  buffer[stored] = '\0';
  if (stored == 0 && !ended) return -1;
  return static_cast<int16_t>(stored);
}

}  // namespace qvx::conv
