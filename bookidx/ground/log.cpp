// The build log: written only when the caller asks for it (msgs), to the
// named log file or, when none is named or it does not open, to standard
// error.
#include <cstdarg>
#include <cstdio>
#include <ctime>

#include "builder.h"
#include "qvx/os.h"

namespace qvx::bookidx {

std::string bldfmt(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  int size = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text(size > 0 ? static_cast<size_t>(size) : 0, '\0');
  if (size > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  return text;
}

namespace {
// "<what> at: month/day/years-since-1900 hour:minute:second" of the local time.
void logStamp(const char* what, XG& xg) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  bldmsg(bldfmt("%s at: %02d/%02d/%02d %02d:%02d:%02d", what, local.tm_mon + 1, local.tm_mday,
                local.tm_year, local.tm_hour, local.tm_min, local.tm_sec),
         xg);
}
}  // namespace

void bldmsg(const std::string& text, XG& xg) {
  if (xg.msgs == 0) return;
  FILE* out = xg.STATUS != nullptr ? xg.STATUS : stderr;
  std::fputs(text.c_str(), out);
  std::fputc('\n', out);
}

void bldlogbegin(XG& xg) {
  if (xg.msgs == 0) return;
  if (xg.pMSGfile != nullptr && *xg.pMSGfile != '\0') xg.STATUS = qvx::os::openStream(xg.pMSGfile, "w");
  logStamp("Begin BUILD", xg);
}

void bldlogend(XG& xg) {
  if (xg.msgs != 0) logStamp("End BUILD", xg);
  FILE* log = xg.STATUS;
  xg.STATUS = nullptr;  // the failure below goes to standard error
  // A log cut short by a full disk is a failed write like any other.
  if (log != nullptr && qvx::os::closeStream(log) != 0)
    bldretn("HVBBUILD", "error writing log file", BLDX_WRITE, xg);
}

}  // namespace qvx::bookidx
