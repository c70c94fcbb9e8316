// The exception list file: the header once, then one line per record that
// no handler knew.
#include "internal.h"
#include "qvx/filt/byteio.h"
#include "qvx/filt/kernel.h"
#include "qvx/filt/oslayer.h"
#include "qvx/filt/services.h"
#include "qvx/filt/settings.h"

namespace qvx::filt {
namespace {

constexpr char kHeader[] = "LEAF AND PAGE Exception List ";  // with its NUL: 30 bytes
constexpr char kSeparator[] = "\r\n\r\n\r\n";

struct ExceptionList {
  int32_t handle = -1;
  bool headerWritten = false;
};

ExceptionList& list() {
  static ExceptionList state;
  return state;
}

// 0, or 7 when the list can't be written; nothing written at all ends the
// conversion.
int writeList(const char* bytes, int32_t count) {
  int32_t written = J7Jwrite(list().handle, bytes, count);
  if (written == 0) err_exit(J7J_ERR_WRITE_ICF);
  return written == count ? 0 : J7J_ERR_WRITE_EXCEPT;
}

}  // namespace

bool ExceptionFileMode() {
  uint32_t flags = Settings().flags;
  return (flags & kFlagExceptionFile) && !(flags & kFlagExceptionInline);
}

int ListException(std::string_view code) {
  ExceptionList& l = list();
  int result = 0;
  if (!l.headerWritten) {
    result = writeList(kHeader, sizeof kHeader);
    if (result == 0) result = writeList(kSeparator, sizeof kSeparator - 1);
    l.headerWritten = result == 0;
  }
  char entry[8] = {'<', code[0], code[1], code[2], '>', '\r', '\n'};
  if (result == 0) result = writeList(entry, 7);
  return result;
}

int exopen(std::string_view name) {
  ExceptionList& l = list();
  l.headerWritten = false;
  if (ExceptionFileMode()) {
    l.handle = J7Jopen(name, 2, 0);
    if (l.handle == -1) return J7J_ERR_OPEN_EXCEPT;
  }
  return 0;
}

void exclose() {
  ExceptionList& l = list();
  if (l.handle != -1) J7Jclose(l.handle);
  l.handle = -1;
}

void ex_put(int c) {
  b_putc(c);
  incbytes(1);
}

void ResetExceptionList() { list() = ExceptionList{}; }

}  // namespace qvx::filt
