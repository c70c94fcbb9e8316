// The exception list file: the header once, then one line per record that
// no handler knew.
#include "core.h"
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

// 0, or 7 when the list can't be written; nothing written at all ends the
// conversion.
int writeList(const core::ExceptionList& list, const char* bytes, int32_t count) {
  int32_t written = J7Jwrite(list.handle, bytes, count);
  if (written == 0) err_exit(J7J_ERR_WRITE_ICF);
  return written == count ? 0 : J7J_ERR_WRITE_EXCEPT;
}

bool exceptionFileMode(const FilterSettings& settings) {
  uint32_t flags = settings.flags;
  return (flags & kFlagExceptionFile) && !(flags & kFlagExceptionInline);
}

}  // namespace

bool ExceptionFileMode() { return exceptionFileMode(Core().utils.settings); }

int ListException(std::string_view code) {
  core::ExceptionList& l = Core().utils.exceptions;
  int result = 0;
  if (!l.headerWritten) {
    result = writeList(l, kHeader, sizeof kHeader);
    if (result == 0) result = writeList(l, kSeparator, sizeof kSeparator - 1);
    l.headerWritten = result == 0;
  }
  char entry[8] = {'<', code[0], code[1], code[2], '>', '\r', '\n'};
  if (result == 0) result = writeList(l, entry, 7);
  return result;
}

int exopen(std::string_view name) {
  core::UtilityState& u = Core().utils;
  core::ExceptionList& l = u.exceptions;
  l.headerWritten = false;
  if (exceptionFileMode(u.settings)) {
    l.handle = J7Jopen(name, 2, 0);
    if (l.handle == -1) return J7J_ERR_OPEN_EXCEPT;
  }
  return 0;
}

void exclose() {
  core::ExceptionList& l = Core().utils.exceptions;
  if (l.handle != -1) J7Jclose(l.handle);
  l.handle = -1;
}

void ex_put(int c) {
  b_putc(c);
  incbytes(1);
}

void ResetExceptionList() { Core().utils.exceptions = core::ExceptionList{}; }

}  // namespace qvx::filt
