// Writing and reading the records of the work files.
#include "recordline.h"

#include <cstring>

#include "abort.h"
#include "convmsg.h"
#include "unistr.h"
#include "workfile.h"

namespace qvx::conv {

namespace {

void requireStringService() {
  if (stringToken() == 0) q7bFail(5004);
}

}  // namespace

int16_t PutLine(const char* record, int length, Q7Global& g, FILE* stream) {
  if (g.sOutTruncLen != 0 && length > g.sOutTruncLen) {
    convMessage(kCompDriver, -5108);
    size_t total = std::strlen(record);
    convMessage(kCompDriver, -5138, "%s", total > 14 ? record + 14 : "");
    Q7Abort(5108);
  }
  requireStringService();
  // The record goes out as it stands (the service's output copy is a plain
  // copy), so a record of any length needs no line buffer.
  writeWorkFile(stream, record, std::strlen(record));
  writeWorkFile(stream, "\r\n", 2);
  return 0;
}

void recordTooLong(const char* record) {
  convMessage(kCompDriver, -5108);
  convMessage(kCompDriver, -5138, "%s", record);
  Q7Abort(5108);
}

int16_t GetLine(char* buffer, int16_t limit, Q7Global& g, FILE* stream) {
  requireStringService();
  int stored = 0;
  int c;
  bool ended = false;  // the record's end byte was read
  while (stored <= limit && (c = std::getc(stream)) != EOF) {
    if (g.bUniIn) {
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
