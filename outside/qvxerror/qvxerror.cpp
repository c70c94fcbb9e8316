// The error writer: formats a message and hands it to the registered sink,
// or writes one line on standard error.
#include "qvx/qvxerror.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "qvx/oemtext.h"

namespace {

std::mutex sinkLock;
QvxErrorSink currentSink = nullptr;
void* currentContext = nullptr;

std::string formatText(const char* format, va_list args) {
  if (!format || !*format) return {};
  va_list measure;
  va_copy(measure, args);
  int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (length <= 0) return {};
  std::string text(static_cast<size_t>(length) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  text.resize(static_cast<size_t>(length));
  return text;
}

// "QVX0552E text": the number shown positive, E for an error. Message texts
// are in code page 850; the terminal wants UTF-8.
void writeToStderr(int number, const std::string& text) {
  char head[32];
  std::snprintf(head, sizeof head, "QVX%04d%c", std::abs(number), number < 0 ? 'E' : 'W');
  std::string line = head;
  if (!text.empty()) line += ' ' + qvx::plat::oemToUtf8(text, 850);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace

QVX_API int WriteErrorMsg(uint32_t handle, int number, const char* component,
                          const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = formatText(format, args);
  va_end(args);

  QvxErrorSink sink;
  void* context;
  {
    std::lock_guard<std::mutex> guard(sinkLock);
    sink = currentSink;
    context = currentContext;
  }
  if (sink)
    sink(context, handle, number, component, text.c_str());
  else
    writeToStderr(number, text);
  return 0;
}

QVX_API void QvxSetErrorSink(QvxErrorSink sink, void* context) {
  std::lock_guard<std::mutex> guard(sinkLock);
  currentSink = sink;
  currentContext = context;
}
